#pragma once

#include "core/name_kinds.h"
#include "core/obs_scene_collections.h"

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

// The names of the filters of the source named exactly `source` (a scene, a group or an input), in
// the file's order; none when the collection has no such source. OBS Studio keeps filters per source,
// so two sources may each have a filter of the same name.
QStringList ObsFiltersOf(const ObsCollectionContents& contents, const QString& source);

// What one of OBS Studio's settings files says about the collection it opens: "SceneCollection" and
// "SceneCollectionFile" of its "[Basic]" section, each empty when not written.
struct ObsActiveCollection {
    QString name;
    // The collection's file name in "basic/scenes": with ".json" since OBS Studio 31.1, without before.
    QString fileName;
};

// The collection OBS Studio opens at its start, as its settings in `obsStudioFolder`
// (locations::ObsStudioFolder()) say. OBS Studio 31.0 and later keep it in "user.ini"; "global.ini"
// holds it for OBS Studio 30 and earlier, and after an upgrade a stale copy, so "global.ini" counts
// only when "user.ini" names none. Read as UTF-8, with or without a byte-order mark, with LF or CR LF
// line breaks; blanks around keys and values do not count. Nothing when neither file can be read as
// UTF-8 and names one.
std::optional<ObsActiveCollection> ObsActiveCollectionOf(const QString& obsStudioFolder);

// The name of the collection among `collections` (ObsSceneCollections of the folder OBS Studio
// keeps them in) that OBS Studio opens at its start: the one whose file the settings name, with or
// without ".json" and letter case compared as the system compares file names, else the one of the
// settings' name, exactly. Nothing when the settings name none of them.
std::optional<QString> ObsActiveCollectionName(const QString& obsStudioFolder,
                                               const std::vector<ObsSceneCollection>& collections);
