#pragma once

#include "core/analysis/analysed_buttons.h"
#include "core/name_kinds.h"
#include "core/replace/rename.h"

#include <QString>
#include <QStringList>
#include <vector>

// The Replace command's questions and the lines it logs around them. Where a text names the kind of
// name replaced, `kind` gives its word (NameKindWord); the scene collection's texts are as they
// always were.

// The note shown on every run that passes the checks: OBS should know the new name, and where the
// backups go.
QString BackupNote(const QString& profileFolder, NameKind kind = NameKind::SceneCollection);
// The same note before a run of the renames found in OBS Studio, whose new names OBS Studio has.
QString FixRenamesBackupNote(const QString& profileFolder);

// The warning when no collection file in `collectionFolder`, OBS Studio's, holds a scene collection
// of the new name.
QString MissingSceneCollectionWarning(const QString& collectionName, const QString& collectionFolder);

// The warning when OBS Studio's scene collection `obsCollection` has no scene, source or filter
// (`kind`) of the new name; for a filter with `filterSource`, none on that source.
QString ObsLacksNewNameWarning(NameKind kind, const QString& newName, const QString& obsCollection,
                               const QString& filterSource = {});

// The confirmation names the profile (or, for every profile, all of them by name) and the names (a
// filter with its source, `filterSource`, where it has one), and says what will change:
// `whatChanges` is the button list's count line.
QString ReplaceConfirmation(const QString& profileName, const QString& currentName, const QString& newName,
                            const QString& whatChanges, NameKind kind = NameKind::SceneCollection,
                            const QString& filterSource = {});
QString ReplaceAllConfirmation(const QStringList& profileNames, const QString& currentName, const QString& newName,
                               const QString& whatChanges, NameKind kind = NameKind::SceneCollection,
                               const QString& filterSource = {});

// `reasons` holds one error message per file that cannot be written.
QString UnwritableFilesMessage(const QStringList& reasons);

// Logged when the profile folder field names a link: what the backup and the rewrite work on.
QString ProfileFolderLinkLine(const QString& profileFolder, const QString& resolvedFolder);

// The first line of the rewrite; for the scene collection it ends right after the new name.
QString NowReplacingLine(const QString& currentName, const QString& newName, NameKind kind = NameKind::SceneCollection);

// The run's record could not be written (`why`): nothing was changed, and the backup stays.
QString ReplaceNotStartedMessage(const QString& currentName, const QString& newName, const QString& why,
                                 const QString& backupFolder);

// The run's record could not be removed at its end (`why`): the next start takes the run for one
// that was cut off.
QString RunRecordNotRemovedMessage(const QString& recordFile, const QString& why);

// Where a rewrite failed: the names it replaced, the file and why.
struct ReplaceFailure {
    QString currentName;
    QString newName;
    QString file;
    QString reason;
};

// The message after a failed rewrite was undone: `putBack` files rewritten before the failing one
// were put back; `notPutBack` names, with their reasons, those that could not be.
QString ReplaceFailedMessage(const ReplaceFailure& failure, qsizetype putBack, const QStringList& notPutBack,
                             const QString& backupFolder);

// What a Replace that succeeded did: the pairs the rewrite changed, counted by CountPairs (`pairs`
// has the older settings' scene and source ids among them).
// One rename of a run of the renames found in OBS Studio, and what it changed.
struct RenameDone {
    QString shown; // Rename::Shown
    PairCount count;
};
struct ReplaceDone : PairCount {
    QString currentName;
    QString newName;
    QString filterSource; // a filter's source, where it has one; empty for every other kind
    qsizetype files = 0;  // files rewritten
    QString backupFolder; // the backup made before it
    // A run of the renames found in OBS Studio: each one's own count, in the run's order.
    std::vector<RenameDone> renames;
};
QString ReplaceDoneMessage(const ReplaceDone& done);

// The confirmation of a run of the renames found in OBS Studio: the profiles, and for each rename
// what will change.
QString FixRenamesConfirmation(const QStringList& profileNames, const std::vector<Rename>& renames);
// The first line of such a run's rewrite in the log, one per rename.
QString NowFixingLine(const Rename& rename);
// No checked rename has a button on its old name left, as the profiles were analysed last.
QString NothingToFixMessage();

// The chosen name is held by no pair that Replace changes, as the last analysis saw the profiles
// (it was listed from another pair whose name holds "collection", or a run replaced it since), or
// no row of it is left checked: refused before anything happens.
QString NothingToReplaceMessage(const QString& currentName, NameKind kind = NameKind::SceneCollection);

// Every row of the button list is unchecked: a run would change nothing.
QString NoRowCheckedMessage();
