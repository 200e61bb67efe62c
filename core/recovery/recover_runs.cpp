// Recovery: a Replace or a Restore that was cut off (the process killed, the machine down) left its
// record beside its backup; the profile folder it names is put back before anything else looks at it.

#include "core/recovery/recover_runs.h"

#include "core/backup/backups_lock_registry.h"
#include "core/backup/backups_lock_texts.h"
#include "core/clock.h"
#include "core/command_seams.h"
#include "core/dialogs.h"
#include "core/message_text.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "core/recovery/recovery.h"
#include "core/recovery/recovery_texts.h"
#include "core/stream_deck/stream_deck_control.h"
#include "core/work_hooks.h"
#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// Whether an outcome concerns this profile folder: its record could be read, belongs where it lies,
// and names this folder.
bool ConcernsFolder(const RecoveryOutcome& outcome, const QString& profileFolder) {
    if (outcome.result == RecoveryOutcome::Result::unreadable || outcome.result == RecoveryOutcome::Result::elsewhere) {
        return false;
    }
    return IsSameFolder(ResolvedPath(outcome.profileFolder), ResolvedPath(profileFolder));
}

// What writes cut off in the backups folder left: the copies of backups that never finished, and
// the temporary files of ended writers. Leftovers that stay harm nothing: an unfinished backup is
// listed as incomplete and never restored, and no listing or run reads a temporary file.
void RemoveLeftovers(const QString& base, WorkHooks& hooks) {
    for (const QString& backup : FindIncompleteBackups(base)) {
        try {
            if (const int removed = RemoveCopyLeftovers(backup); removed > 0) {
                hooks.Logme(QStringLiteral("Removed %1 temporary files of the backup that did not finish: %2")
                                .arg(removed)
                                .arg(backup));
            }
        } catch (const platform::Error& error) {
            hooks.Logme(QStringLiteral("The temporary files of the backup that did not finish stay: %1 (%2)")
                            .arg(backup, OneLine(ErrorText(error))));
        }
    }
    try {
        if (const int removed = RemoveEndedWritesLeftovers(base); removed > 0) {
            hooks.Logme(QStringLiteral("Removed %1 temporary files of writes that did not finish in %2")
                            .arg(removed)
                            .arg(base));
        }
    } catch (const platform::Error& error) {
        hooks.Logme(QStringLiteral("The temporary files of writes that did not finish stay in %1 (%2)")
                        .arg(base, OneLine(ErrorText(error))));
    }
}

} // namespace

// Runs at discovery, which FormCreate starts too, and before Replace and Restore: the profile list
// and an analysis must not show a folder half retargeted, and a command must not work on one. The
// backups folder may be shared by profile folders side by side (ProfilesV2, ProfilesV3): each record
// names the folder its run changed, and that folder is put back. Only while this window holds the
// backups folder's lock: another Quorvel's run may be under way, and its record and temporary files
// are its own until it ends.
bool RecoverRuns(const QString& profileFolder, const CommandSeams& seams) {
    if (WithoutOneTrailingDelimiter(profileFolder).isEmpty()) {
        return true;
    }
    const QString base = BackupBaseFolder(profileFolder);
    if (!QFileInfo(base).isDir()) {
        return true;
    }
    std::optional<BackupsLocks::Scope> lock;
    try {
        lock.emplace(seams.locks, profileFolder);
    } catch (const platform::Error& error) {
        const QStringList records = FindRunRecords(base);
        if (!records.isEmpty()) {
            const QString lockFile = QDir::toNativeSeparators(BackupsLockFileOf(profileFolder));
            seams.hooks.Logme(RunsWaitForLockLine(records, lockFile, ErrorText(error)));
            seams.dialogs.ShowMessage(LockNotTakenMessage(QStringLiteral("Refresh"), lockFile, ErrorText(error)));
        }
        return records.isEmpty();
    }
    if (!lock->held()) {
        const QStringList records = FindRunRecords(base);
        if (!records.isEmpty()) {
            const BackupsLock& backupsLock = lock->lock();
            const QString lockFile = QDir::toNativeSeparators(backupsLock.File());
            const QString holder =
                LockHolderText(backupsLock.holder(), seams.clock.ShortDateFormat(), seams.clock.LongTimeFormat());
            seams.hooks.Logme(RunsUnderWayElsewhereLine(records, holder, lockFile));
            seams.dialogs.ShowMessage(RunsUnderWayElsewhereMessage(records, holder, lockFile));
        }
        return records.isEmpty();
    }
    RemoveLeftovers(base, seams.hooks);
    const QStringList records = FindRunRecords(base);
    if (records.isEmpty()) {
        return true;
    }
    // The application writes its profiles from memory when it quits: a folder put back now would
    // be overwritten.
    if (seams.streamDeck.Runs() &&
        !seams.streamDeck.QuitAgreed(RunsWaitForStreamDeckMessage(records), RunsWaitHowToGoOn(records))) {
        seams.hooks.Logme(
            QStringLiteral("A run that was cut off is put back once the Stream Deck application is closed: ") +
            records.join(QStringLiteral(", ")));
        return false;
    }
    // A put-back of many files takes a while: the user sees the window it belongs to.
    seams.hooks.RevealWindow();
    bool stop = false;
    for (const QString& record : records) {
        const RecoveryOutcome outcome =
            RecoverRun(record, base, seams.clock.ShortDateFormat(), seams.clock.LongTimeFormat(), seams.hooks);
        seams.dialogs.ShowMessage(outcome.message);
        // A record that cannot be read, or that belongs elsewhere, names no folder here: the user is
        // told how to go on, and "Restore backup…" stays open as the way.
        stop = stop || ConcernsFolder(outcome, profileFolder) || outcome.result == RecoveryOutcome::Result::putBack ||
               outcome.result == RecoveryOutcome::Result::recordStayed;
    }
    return !stop;
}
