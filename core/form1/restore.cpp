// The "Restore backup…" command: makes the profile folder again what one of its backups holds.

#include "ui/form1.h"

#include "core/backup/backup_catalog.h"
#include "core/file_notes_to_log.h"
#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "core/recovery/run_record.h"
#include "core/restore/restore_plan.h"
#include "core/restore/restore_texts.h"
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/file_io.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>

namespace {

const QString kRestoreCommand = QStringLiteral("Restore backup\u2026");

} // namespace

void TForm1::ButtonRestoreClick() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }
    const QString profileFolder = Edit1->text();
    if (const QString problem = BackupFolderProblem(profileFolder); !problem.isEmpty()) {
        dialogs().ShowMessage(problem);
        return;
    }
    std::optional<BackupsLockScope> lock;
    if (!TakeBackupsLockFor(kRestoreCommand, profileFolder, lock) || RefusedWhileStreamDeckRuns(kRestoreCommand) ||
        RecoverCutOffRuns(profileFolder)) {
        return;
    }
    const std::optional<BackupInfo> backup = PickBackupToRestore(profileFolder);
    if (!backup) {
        return;
    }
    const std::optional<FolderListing> wanted = ReadRestorableBackup(profileFolder, *backup);
    if (!wanted || !dialogs().Confirm(RestoreConfirmation(profileFolder, *backup))) {
        return;
    }
    // The window is drawn again where the question was before the work holds it.
    ProcessPendingEvents();
    // The application may have been started while the questions were open.
    if (RefusedWhileStreamDeckRuns(kRestoreCommand)) {
        return;
    }

    Logme(QStringLiteral(" "));
    Logme(QStringLiteral("Restoring ") + profileFolder + QStringLiteral(" from the backup ") + backup->folder);
    const std::optional<QString> freshBackup = makeBackup();
    if (!freshBackup) {
        return;
    }
    if (!RestoreFrom(profileFolder, *wanted, *backup, *freshBackup)) {
        return;
    }
    // The analysed file list and names described the folder as it was.
    ListBox2->clear();
    ListBox3->clear();
    CurrentSceneCollection->clear();
    RefreshAll(true);
}

std::optional<BackupInfo> TForm1::PickBackupToRestore(const QString& profileFolder) {
    std::vector<BackupInfo> backups = ListBackups(profileFolder, clock().ShortDateFormat(), clock().LongTimeFormat());
    if (backups.empty()) {
        dialogs().ShowMessage(NoBackupsMessage(profileFolder, BackupBaseFolder(profileFolder)));
        return std::nullopt;
    }
    const std::optional<std::size_t> chosen = dialogs().PickBackup(profileFolder, backups);
    if (!chosen || *chosen >= backups.size()) {
        return std::nullopt;
    }
    return std::move(backups[*chosen]);
}

// What the chosen backup holds, or nothing after telling the user why it cannot be restored. The
// profile folder is looked at too: a link in it would make removing and rewriting act elsewhere.
std::optional<FolderListing> TForm1::ReadRestorableBackup(const QString& profileFolder, const BackupInfo& backup) {
    if (backup.incomplete) {
        dialogs().ShowMessage(BackupRefusedMessage(backup.folder, IncompleteBackupReason()));
        return std::nullopt;
    }
    if (backup.profileNames.isEmpty()) {
        dialogs().ShowMessage(BackupRefusedMessage(backup.folder, NoProfileInBackupReason()));
        return std::nullopt;
    }
    if (const QStringList links = UnusualEntryLines(profileFolder); !links.isEmpty()) {
        dialogs().ShowMessage(UnsafeProfileFolderMessage(profileFolder, links));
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
        dialogs().ShowMessage(BackupRefusedMessage(backup.folder, ErrorText(error)));
        return std::nullopt;
    }
}

// Makes the folder hold what the backup holds and checks it does; after any failure puts back what
// it held. The run's record is on the disk before the first change; the files' bytes are synced
// before they take their names, and the names once more before the record goes: until then the
// fresh backup and the record can put the folder back.
bool TForm1::RestoreFrom(const QString& profileFolder, const FolderListing& wanted, const BackupInfo& backup,
                         const QString& freshBackup) {
    const std::optional<RunRecord> record = RecordRestore(profileFolder, wanted, backup, freshBackup);
    if (!record) {
        return false;
    }
    const QString recordFile = RunRecordOf(freshBackup);
    const QString failure = ApplyRecordedRestore(*record, wanted);
    if (failure.isEmpty()) {
        return EndRestore(recordFile, profileFolder, backup, freshBackup);
    }
    Logme(QStringLiteral("Restore failed: ") + OneLine(failure));
    PutBackAfterFailedRestore(record->profileFolder, recordFile, failure, freshBackup);
    return false;
}

// The run's record with its planned changes, written to the disk; nothing after telling the user
// that the folder cannot be read.
std::optional<RunRecord> TForm1::RecordRestore(const QString& profileFolder, const FolderListing& wanted,
                                               const BackupInfo& backup, const QString& freshBackup) {
    RunRecord record;
    record.command = RunRecord::Command::restore;
    record.profileFolder = WithoutOneTrailingDelimiter(profileFolder);
    record.backupFolder = freshBackup;
    record.sourceFolder = backup.folder;
    record.sourceMade = backup.name;
    record.started = clock().Now();
    record.writer = QCoreApplication::applicationPid();
    Progress(QStringLiteral("Reading the profile folder"), 0, 0);
    try {
        record.entries = PlanRestore(record.profileFolder, ListFolder(record.profileFolder), backup.folder, wanted);
        NoteBytesBefore(record);
        WriteRunRecord(record);
    } catch (const platform::Error& error) {
        dialogs().ShowMessage(ProfileFolderUnreadableMessage(profileFolder, ErrorText(error), freshBackup));
        return std::nullopt;
    }
    return record;
}

// Carries out the recorded changes, syncs them and checks the folder; gives why it failed, or nothing.
QString TForm1::ApplyRecordedRestore(const RunRecord& record, const FolderListing& wanted) {
    try {
        const FileNotesToLog notes(*this);
        ApplyRestore(record.profileFolder, record.sourceFolder, record.entries, *this);
        Progress(QStringLiteral("Checking the restored folder"), 0, 0);
        platform::SyncVolume(ToPlatformPath(record.profileFolder));
        if (!HoldsBackup(record.profileFolder, record.sourceFolder, wanted, record.entries)) {
            return QStringLiteral("afterwards the profile folder did not hold what the backup holds");
        }
    } catch (const std::exception& error) {
        return ErrorText(error);
    }
    return {};
}

// Whatever the failure left, the folder becomes the fresh backup again, by the same steps.
void TForm1::PutBackAfterFailedRestore(const QString& folder, const QString& recordFile, const QString& failure,
                                       const QString& freshBackup) {
    try {
        const FolderListing before = ListFolder(freshBackup);
        const std::vector<RunRecordEntry> back = PlanRestore(folder, ListFolder(folder), freshBackup, before);
        ApplyRestore(folder, freshBackup, back, *this);
        platform::SyncVolume(ToPlatformPath(folder));
        if (!HoldsBackup(folder, freshBackup, before, back)) {
            throw platform::Error(u"afterwards the profile folder did not hold what it held before");
        }
        RemoveRunRecord(recordFile);
    } catch (const std::exception& putBackError) {
        Logme(QStringLiteral("Putting the profile folder back failed"));
        dialogs().ShowMessage(RestoreNotPutBackMessage(failure, ErrorText(putBackError), freshBackup));
        return;
    }
    Logme(QStringLiteral("The profile folder was put back as it was"));
    dialogs().ShowMessage(RestorePutBackMessage(failure, freshBackup));
}

// The restore counts as done once its record is gone; a record that stays makes the next start put
// the folder back, which the user is told.
bool TForm1::EndRestore(const QString& recordFile, const QString& profileFolder, const BackupInfo& backup,
                        const QString& freshBackup) {
    try {
        RemoveRunRecord(recordFile);
    } catch (const platform::Error& error) {
        Logme(QStringLiteral("  The run's record could not be removed: ") + OneLine(ErrorText(error)));
        dialogs().ShowMessage(
            RestoreRecordNotRemovedMessage(profileFolder, backup, recordFile, ErrorText(error), freshBackup));
        return false;
    }
    Logme(QStringLiteral("Restore was successful"));
    dialogs().ShowMessage(RestoreDoneMessage(profileFolder, backup, freshBackup));
    return true;
}
