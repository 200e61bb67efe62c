#pragma once

#include "core/name_kinds.h"
#include "core/obs_renames/obs_collection_names.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class Clock;

// What was renamed in OBS Studio since Quorvel's record of its names, found by the uuids OBS Studio
// keeps beside every name. The record lives in Quorvel's configuration folder
// (obs_name_record.h); where it has no collection yet, OBS Studio's own backup of the collection's
// previous save ("NAME.json.bak") stands in, and a backup whose "NAME.json" is gone (the old name
// of a collection renamed by OBS Studio 31 or later) too.
//
// Rules:
// - A scene, group, source or filter is renamed when the same uuid in the same collection has
//   another name than the one settled, and is of the same kind; a filter also on the same source.
// - A collection is renamed when the collection once recorded (or left as an orphan backup) under
//   another name now sits under this one: more than half of the uuids in its "sources" array, as
//   last seen, are in this one's. A duplicate gets new uuids for those, so it never matches.
// - Only the settled name and the current one count: A, then B, then C shows as A to C, and a name
//   put back as it was is no rename at all.
// - A rename stays listed, with the time Quorvel first saw it, until SettleObsRenames takes its
//   new name as settled (after a run that fixed the buttons, or when the user dismisses it).
//   Updating the record only adds what is new and forgets what is gone; it never settles a name.

struct ObsRename {
    ObsItemKind kind = ObsItemKind::Scene;
    QString oldName;      // as settled
    QString newName;      // as OBS Studio has it now
    QString collection;   // the collection's name now (for a collection rename: its new name)
    QString filterSource; // a filter: the name its source has now
    QString uuid;         // the scene's, group's, source's or filter's uuid; empty for a collection
    QString sourceUuid;   // a filter's source's uuid
    QDateTime firstSeen;  // when Quorvel first saw the new name (or the first of the names since)
};

// The kinds of name on Stream Deck buttons that one rename touches: a scene or a group is a source
// too (a nested scene, a group's visibility), so Replace runs for both.
std::vector<NameKind> NameKindsOfRename(ObsItemKind kind);

// What the record's place and this computer are.
struct ObsRecordPlace {
    QString folder; // Quorvel's configuration folder (locations::QuorvelConfigFolder()), or a test's
    QString host;   // this computer's name (ThisComputerName()), which the record keeps
};

QString ThisComputerName();

struct ObsRenamesFound {
    // By collection (names ignoring case), each collection's own rename first, then its scenes,
    // groups, sources and filters in the file's order.
    std::vector<ObsRename> renames;
    // One line each for the user: files that could not be used, a record that could not be.
    QStringList notes;
    bool recordWritten = false; // the record on the disk holds what was found
};

// Reads every collection file in `sceneCollectionFolder` (locations::ObsSceneCollectionFolder) and
// the record, brings the record up to date and writes it when it changed, and gives the renames
// pending. For the window's start, its Refresh and after each run. Never throws.
ObsRenamesFound UpdateObsRenames(const ObsRecordPlace& place, const QString& sceneCollectionFolder, const Clock& clock);

// Takes the new names of `settled` (renames that UpdateObsRenames gave) as the record's names, so
// that they are no longer listed; a rename whose old name the record no longer holds is passed
// over. Then as UpdateObsRenames.
ObsRenamesFound SettleObsRenames(const ObsRecordPlace& place, const QString& sceneCollectionFolder,
                                 const std::vector<ObsRename>& settled, const Clock& clock);
