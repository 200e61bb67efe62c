#pragma once

#include "json/json_tree.h"

#include <QString>
#include <QStringList>
#include <vector>

// The names of the scene collections whose files OBS Studio keeps in `folder`: for each "*.json"
// file directly in it, its top-level "name" string, or its file name without ".json" when it has
// none. OBS Studio changes blanks and other characters of a name for the file name, so the name
// inside is the one its menu and the Stream Deck buttons show. Files that cannot be read or are no
// JSON are passed over; a missing folder gives none. Without repeats, sorted ignoring case.
QStringList ObsSceneCollectionNames(const QString& folder);

// A scene collection by its name, and the file in which OBS Studio keeps it.
struct ObsSceneCollection {
    QString name;
    QString file; // the full path
};

// The collections of `folder` with their files, named and sorted as ObsSceneCollectionNames gives
// them; of two files that give the same name, the first by file name.
std::vector<ObsSceneCollection> ObsSceneCollections(const QString& folder);

// The name of the collection that a collection file holds, read into `document`: its top-level
// "name" string, or the file's name without ".json" when it has none (or an empty one).
QString ObsCollectionName(const json::TJSONDocument& document, const QString& fileName);
