#pragma once

#include "core/run_record.h"
#include "core/work_hooks.h"
#include "platform/error.h"

#include <QString>
#include <QStringList>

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

// One record found: puts its folder back, removes the record, and gives the message that says what
// was found and done (also logged). Nothing is changed and the record stays when the folder cannot
// be put right; the message says so.
QString RecoverRun(const QString& recordFile, const QString& shortDateFormat, const QString& longTimeFormat,
                   WorkHooks& hooks);
