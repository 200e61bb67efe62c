#pragma once

#include "core/name_kinds.h"
#include "core/profile_checks.h"
#include "core/replace/rename.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What one Replace run works with, read from the window once at its start: one current name, one
// new name (or the renames found in OBS Studio) and one file list for the whole run.
struct ReplaceRequest {
    NameKind kind = NameKind::SceneCollection;
    QString currentName;
    QString newName;
    // Scenes, sources and filters: the OBS collection they are renamed in. Pairs whose settings name
    // another collection stay; those that name none are renamed (InObsCollection).
    QString obsCollection;
    // Its file, which Replace reads for the names it has; empty when none is chosen.
    QString obsCollectionFile;
    // Filter kind: the source whose filter is renamed; empty when the buttons name none.
    QString filterSource;
    QStringList files; // the file list of the last analysis
    // "All profiles": every profile listed, else the selected one (none when nothing is selected).
    bool allProfiles = false;
    QStringList profileNames;  // display names
    QStringList manifestPaths; // and their manifest.json, in the same order
    QString profileFolder;     // the profile folder field, which the backup copies
    // A run of the renames found in OBS Studio ("Fix checked"), each with its kind, names and rows,
    // in place of the one rename above; empty for the rename chosen by hand.
    std::vector<Rename> renames;
    // The folder of OBS Studio's scene collection files, where the warning looks for a new scene
    // collection name; empty: the one OBS Studio's own settings give (locations).
    QString obsSceneCollectionFolder;
};

// The first reason to refuse the run, as the message that tells the user, or nothing: an
// empty new or current name, the same name twice (exactly: names that differ in case pass), no
// profile selected, a file list of other profiles than those the confirmation names, a profile
// folder that cannot be backed up or does not hold every file, links in any of the profiles. Fills
// `folders` on the way.
std::optional<Problem> ReplaceRefusal(const ReplaceRequest& request, RunFolders& folders);
