#pragma once

#include "core/problem.h"
#include "core/recovery/run_record.h"
#include "core/work_hooks.h"
#include "platform/error.h"

#include <QString>
#include <QStringList>
#include <optional>

// Puts a profile folder back as it was before a run that was cut off (the process killed, the
// machine down), from the run's record and its backup.

// The run records below a backups folder, where the dated backup folders lie (nested as deep as a
// date format with two "/" makes them).
QStringList FindRunRecords(const QString& backupBaseFolder);

// The backups below a backups folder whose copy never finished (their marker is still there).
QStringList FindIncompleteBackups(const QString& backupBaseFolder);

// Removes the copy's temporary files from a backup that never finished; gives how many went. The
// backup stays marked as incomplete.
int RemoveCopyLeftovers(const QString& backupFolder);

// The new bytes of writes in the backups folder (a run's record, a backup's marker or source note)
// that were cut off: those whose writing process has ended are removed; one whose writer still runs
// may be another Quorvel's write under way. Gives how many went.
int RemoveEndedWritesLeftovers(const QString& backupBaseFolder);

// Putting a folder back stopped after it had begun to change it (PutFolderBack).
class PutBackStopped : public platform::Error {
public:
    using platform::Error::Error;
};

// What putting a folder back found and did.
struct PutBackReport {
    qsizetype files = 0;      // files the record lists
    qsizetype putBack = 0;    // of those, files the run had changed, now as they were
    QStringList changedSince; // files that are neither what the run found nor what it wrote: left alone
    int leftovers = 0;        // temporary files removed
};

// Makes the folder the record names hold again what it held before the run, file by file, and
// removes the run's temporary files; syncs all of it. A file that is neither its bytes from before
// nor the run's (nor a write of the run cut off half-way) was changed by another program since and
// is left alone. Everything is looked at before anything changes: a folder that cannot be put
// right (missing, a backup copy missing or unreadable, a file that cannot be written) raises
// platform::Error with nothing changed. A failure after that raises PutBackStopped, with what was
// done before it left done. The record itself is not removed.
PutBackReport PutFolderBack(const RunRecord& record, WorkHooks& hooks);

// Where a record lies and where it says its run worked must agree: a record is applied only to the
// profile folder whose backups folder holds it, from a backup beside it (its own, named by the
// record's name, and the source of a Restore), and only when the backup's source note, if it has
// one, names that folder. A data folder copied or moved while a run was cut off holds records that
// name the original. Gives why not, as a reason for the message, or nothing; links are resolved on
// both sides.
std::optional<Problem> RecordPlaceProblem(const QString& recordFile, const QString& backupBaseFolder,
                                          const RunRecord& record);

// What handling one record came to.
struct RecoveryOutcome {
    enum class Result {
        putBack,      // the folder is as it was before the run, and the record is gone
        recordStayed, // the folder is as it was, but the record could not be removed
        notPutBack,   // the folder could not be put right (or only in part): the record stays
        unreadable,   // the record cannot be read: it stays, and blocks no folder
        elsewhere,    // the record was made for another place: it stays, and nothing is changed
    };
    Result result = Result::notPutBack;
    QString profileFolder; // the folder the record names, when it could be read
    QString message;       // what the user is told (also logged)
};

// One record found in `backupBaseFolder`: puts its folder back, removes the record, and says what
// was found and done. Nothing is changed when the folder cannot be put right or the record does not
// belong where it lies; the record then stays and the message says so and how to go on.
RecoveryOutcome RecoverRun(const QString& recordFile, const QString& backupBaseFolder, const QString& shortDateFormat,
                           const QString& longTimeFormat, WorkHooks& hooks);
