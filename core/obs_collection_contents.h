#pragma once

#include "core/name_kinds.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What one OBS Studio scene collection holds, read from its file ("obs-studio/basic/scenes/*.json"),
// so that the names buttons hold can be told apart from names OBS Studio no longer has.

// A scene, a group or an input, with the names of its filters in their order.
struct ObsSource {
    QString name;
    QStringList filters;
};

struct ObsCollectionContents {
    QString name;                  // as the collection's menu shows it (ObsCollectionName)
    std::vector<ObsSource> scenes; // the sources whose "id" is "scene" or "group", in the file's order
    // Every other source, and the audio devices that OBS Studio keeps beside them for every
    // collection ("Desktop Audio", "Mic/Aux"), which audio buttons name as any input.
    std::vector<ObsSource> inputs;
    QStringList sceneOrder; // the scenes as OBS Studio lists them ("scene_order")
};

// The contents of the collection file at `file`; nothing for a file that cannot be read or holds no
// JSON object. Entries without a name are passed over.
std::optional<ObsCollectionContents> ReadObsCollectionContents(const QString& file);

// The names of `kind` that the collection has, without repeats, in the file's order. A button's
// source may be a scene too (a scene nested in another, a scene's filter), so the sources are the
// inputs and the scenes. The scene collection kind gives the collection's own name.
QStringList ObsNamesOfKind(const ObsCollectionContents& contents, NameKind kind);

// The collection OBS Studio opens at its start: "SceneCollection" in the section "[Basic]" of
// "global.ini" in `obsStudioFolder` (locations::ObsStudioFolder()). Read as UTF-8, with or without a
// byte-order mark, with LF or CR LF line breaks; blanks around the key and the value do not count.
// Nothing when the file cannot be read, is no UTF-8 or names none.
std::optional<QString> ObsActiveCollectionName(const QString& obsStudioFolder);
