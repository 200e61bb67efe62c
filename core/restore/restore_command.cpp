// The "Restore backup…" command: makes the profile folder again what one of its backups holds.

#include "core/restore/restore_command.h"

#include "core/backup/backup_catalog.h"
#include "core/backup/backups_lock_registry.h"
#include "core/backup/make_backup.h"
#include "core/clock.h"
#include "core/command_seams.h"
#include "core/dialogs.h"
#include "core/file_notes_to_log.h"
#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "core/recovery/recover_runs.h"
#include "core/recovery/run_record.h"
#include "core/restore/restore_plan.h"
#include "core/restore/restore_texts.h"
#include "core/stream_deck/stream_deck_control.h"
#include "core/work_hooks.h"
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/file_io.h"

#include <QCoreApplication>

namespace {

const QString kRestoreCommand = QStringLiteral("Restore backup\u2026");

} // namespace

std::optional<RestoreDone> RestoreCommand::Run(const QString& profileFolder) {
    if (const std::optional<Problem> problem = BackupFolderProblem(profileFolder)) {
        seams_.dialogs.ShowMessage(problem->message);
        return std::nullopt;
    }
    std::optional<BackupsLocks::Scope> lock;
    if (!TakeBackupsLockFor(kRestoreCommand, profileFolder, lock, seams_) ||
        !seams_.streamDeck.QuitForCommand(kRestoreCommand) || !RecoverRuns(profileFolder, seams_)) {
        return std::nullopt;
    }
    std::optional<BackupInfo> backup = PickBackupToRestore(profileFolder);
    if (!backup) {
        return std::nullopt;
    }
    const std::optional<FolderListing> wanted = ReadRestorableBackup(profileFolder, *backup);
    if (!wanted || !seams_.dialogs.Confirm(RestoreConfirmation(profileFolder, *backup))) {
        return std::nullopt;
    }
    // The window is drawn again where the question was before the work holds it.
    seams_.hooks.ProcessPendingEvents();
    // The application may have been started while the questions were open.
    if (!seams_.streamDeck.QuitForCommand(kRestoreCommand)) {
        return std::nullopt;
    }

    seams_.hooks.Logme(QStringLiteral(" "));
    seams_.hooks.Logme(QStringLiteral("Restoring ") + profileFolder + QStringLiteral(" from the backup ") +
                       backup->folder);
    std::optional<QString> freshBackup = MakeBackup(profileFolder, seams_);
    if (!freshBackup) {
        return std::nullopt;
    }
    if (!RestoreFrom(profileFolder, *wanted, *backup, *freshBackup)) {
        return std::nullopt;
    }
    return RestoreDone{std::move(*backup), std::move(*freshBackup)};
}

std::optional<BackupInfo> RestoreCommand::PickBackupToRestore(const QString& profileFolder) {
    std::vector<BackupInfo> backups =
        ListBackups(profileFolder, seams_.clock.ShortDateFormat(), seams_.clock.LongTimeFormat());
    if (backups.empty()) {
        seams_.dialogs.ShowMessage(NoBackupsMessage(profileFolder, BackupBaseFolder(profileFolder)));
        return std::nullopt;
    }
    const std::optional<std::size_t> chosen = seams_.dialogs.PickBackup(profileFolder, backups);
    if (!chosen || *chosen >= backups.size()) {
        return std::nullopt;
    }
    return std::move(backups[*chosen]);
}

// What the chosen backup holds, or nothing after telling the user why it cannot be restored. The
// profile folder is looked at too: a link in it would make removing and rewriting act elsewhere.
std::optional<FolderListing> RestoreCommand::ReadRestorableBackup(const QString& profileFolder,
                                                                  const BackupInfo& backup) {
    if (backup.incomplete) {
        seams_.dialogs.ShowMessage(BackupRefusedMessage(backup.folder, IncompleteBackupReason()));
        return std::nullopt;
    }
    if (backup.profileNames.isEmpty()) {
        seams_.dialogs.ShowMessage(BackupRefusedMessage(backup.folder, NoProfileInBackupReason()));
        return std::nullopt;
    }
    if (const QStringList links = UnusualEntryLines(profileFolder); !links.isEmpty()) {
        seams_.dialogs.ShowMessage(UnsafeProfileFolderMessage(profileFolder, links));
        return std::nullopt;
    }
    try {
        // Every file of the backup opens before anything is done: a file that cannot be read stops the
        // restore before its fresh backup, and is named as the backup's.
        FolderListing listing = ListFolder(backup.folder);
        for (const QString& file : listing.files) {
            platform::CheckReadable(ToPlatformPath(JoinPath(backup.folder, file)));
        }
        return listing;
    } catch (const platform::Error& error) {
        seams_.dialogs.ShowMessage(BackupRefusedMessage(backup.folder, ErrorText(error)));
        return std::nullopt;
    }
}

// Makes the folder hold what the backup holds and checks it does; after any failure puts back what
// it held. The run's record is on the disk before the first change; the files' bytes are synced
// before they take their names, and the names once more before the record goes: until then the
// fresh backup and the record can put the folder back.
bool RestoreCommand::RestoreFrom(const QString& profileFolder, const FolderListing& wanted, const BackupInfo& backup,
                                 const QString& freshBackup) {
    const std::optional<RunRecord> record = RecordRestore(profileFolder, wanted, backup, freshBackup);
    if (!record) {
        return false;
    }
    const QString recordFile = RunRecordOf(freshBackup);
    return ApplyRecordedRestore(*record, wanted, recordFile, freshBackup) &&
           EndRestore(recordFile, profileFolder, backup, freshBackup);
}

// The run's record with its planned changes, written to the disk; nothing after telling the user
// that the folder cannot be read.
std::optional<RunRecord> RestoreCommand::RecordRestore(const QString& profileFolder, const FolderListing& wanted,
                                                       const BackupInfo& backup, const QString& freshBackup) {
    RunRecord record;
    record.command = RunRecord::Command::restore;
    record.profileFolder = WithoutOneTrailingDelimiter(profileFolder);
    record.backupFolder = freshBackup;
    record.sourceFolder = backup.folder;
    record.sourceMade = backup.name;
    record.started = seams_.clock.Now();
    record.writer = QCoreApplication::applicationPid();
    seams_.hooks.Progress(QStringLiteral("Reading the profile folder"), 0, 0);
    try {
        record.entries = PlanRestore(record.profileFolder, ListFolder(record.profileFolder), backup.folder, wanted);
        NoteBytesBefore(record);
        WriteRunRecord(record);
    } catch (const std::exception& error) { // comparing the trees reads whole files, which may not fit in memory
        seams_.dialogs.ShowMessage(ProfileFolderUnreadableMessage(profileFolder, ErrorText(error), freshBackup));
        return std::nullopt;
    }
    return record;
}

// Carries out the recorded changes, syncs them and checks the folder; after a failure puts back
// what the folder held, tells the user, and gives false.
bool RestoreCommand::ApplyRecordedRestore(const RunRecord& record, const FolderListing& wanted,
                                          const QString& recordFile, const QString& freshBackup) {
    try {
        const FileNotesToLog notes(seams_.hooks);
        ApplyRestore(record.profileFolder, record.sourceFolder, record.entries, seams_.hooks);
        seams_.hooks.Progress(QStringLiteral("Checking the restored folder"), 0, 0);
        platform::SyncVolume(ToPlatformPath(record.profileFolder));
        if (!HoldsBackup(record.profileFolder, record.sourceFolder, wanted, record.entries)) {
            throw platform::Error(u"afterwards the profile folder did not hold what the backup holds");
        }
    } catch (const std::exception& error) {
        const QString failure = ErrorText(error);
        seams_.hooks.Logme(QStringLiteral("Restore failed: ") + OneLine(failure));
        PutBackAfterFailedRestore(record.profileFolder, recordFile, failure, freshBackup);
        return false;
    }
    return true;
}

// Whatever the failure left, the folder becomes the fresh backup again, by the same steps.
void RestoreCommand::PutBackAfterFailedRestore(const QString& folder, const QString& recordFile, const QString& failure,
                                               const QString& freshBackup) {
    try {
        const FolderListing before = ListFolder(freshBackup);
        const std::vector<RunRecordEntry> back = PlanRestore(folder, ListFolder(folder), freshBackup, before);
        ApplyRestore(folder, freshBackup, back, seams_.hooks);
        platform::SyncVolume(ToPlatformPath(folder));
        if (!HoldsBackup(folder, freshBackup, before, back)) {
            throw platform::Error(u"afterwards the profile folder did not hold what it held before");
        }
        RemoveRunRecord(recordFile);
    } catch (const std::exception& putBackError) {
        seams_.hooks.Logme(QStringLiteral("Putting the profile folder back failed"));
        seams_.dialogs.ShowMessage(RestoreNotPutBackMessage(failure, ErrorText(putBackError), freshBackup));
        return;
    }
    seams_.hooks.Logme(QStringLiteral("The profile folder was put back as it was"));
    seams_.dialogs.ShowMessage(RestorePutBackMessage(failure, freshBackup));
}

// The restore counts as done once its record is gone; a record that stays makes the next start put
// the folder back, which the user is told.
bool RestoreCommand::EndRestore(const QString& recordFile, const QString& profileFolder, const BackupInfo& backup,
                                const QString& freshBackup) {
    try {
        RemoveRunRecord(recordFile);
    } catch (const platform::Error& error) {
        seams_.hooks.Logme(QStringLiteral("  The run's record could not be removed: ") + OneLine(ErrorText(error)));
        seams_.dialogs.ShowMessage(
            RestoreRecordNotRemovedMessage(profileFolder, backup, recordFile, ErrorText(error), freshBackup));
        return false;
    }
    seams_.hooks.Logme(QStringLiteral("Restore was successful"));
    seams_.dialogs.ShowMessage(RestoreDoneMessage(profileFolder, backup, freshBackup));
    return true;
}
