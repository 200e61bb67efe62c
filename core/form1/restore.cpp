// The "Restore backup…" command: makes the profile folder again what one of its backups holds.

#include "ui/form1.h"

#include "core/backup_catalog.h"
#include "core/file_notes_to_log.h"
#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "core/restore_plan.h"
#include "core/run_record.h"
#include "platform/durability.h"
#include "platform/error.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

const QString kRestoreCommand = QStringLiteral("Restore backup\u2026");

QString Refused(const QString& backupFolder, const QString& reason) {
    return QStringLiteral("The backup \"%1\" cannot be restored: %2\r\n\r\nNothing was changed.")
        .arg(backupFolder, reason);
}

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
    if (RefusedWhileStreamDeckRuns(kRestoreCommand) || RecoverCutOffRuns(profileFolder)) {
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
        dialogs().ShowMessage(QStringLiteral("There are no backups by Quorvel of the profile folder \"%1\". They "
                                             "would be in:\r\n%2\r\n\r\nNothing was changed.")
                                  .arg(profileFolder, BackupBaseFolder(profileFolder)));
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
        dialogs().ShowMessage(Refused(backup.folder, QStringLiteral("the backup run that made it did not finish, so "
                                                                    "it does not hold the whole profile folder")));
        return std::nullopt;
    }
    if (backup.profileNames.isEmpty()) {
        dialogs().ShowMessage(Refused(backup.folder, QStringLiteral("it holds no Stream Deck profile")));
        return std::nullopt;
    }
    if (const QStringList links = UnusualEntryLines(profileFolder); !links.isEmpty()) {
        dialogs().ShowMessage(QStringLiteral("The profile folder \"%1\" cannot be restored safely, so nothing was "
                                             "changed. It holds links or names that Quorvel cannot read back:\r\n\r\n"
                                             "%2")
                                  .arg(profileFolder, ListedWithMore(links)));
        return std::nullopt;
    }
    try {
        return ListFolder(backup.folder);
    } catch (const platform::Error& error) {
        dialogs().ShowMessage(Refused(backup.folder, ErrorText(error)));
        return std::nullopt;
    }
}

QString TForm1::RestoreConfirmation(const QString& profileFolder, const BackupInfo& backup) {
    QString text = QStringLiteral("Restore the profile folder \"%1\" from the backup made %2?\r\n\r\nEvery file in it "
                                  "becomes what the backup holds, and what the backup lacks is removed. A backup of "
                                  "the folder as it is now is made first.")
                       .arg(profileFolder, backup.name);
    if (backup.folderUnknown) {
        // Made before backups recorded their folder: it may be another folder's, such as ProfilesV2's
        // beside ProfilesV3, which share the backups folder.
        text += QStringLiteral("\r\n\r\nThis backup does not record which profile folder it was copied from, so "
                               "it may be a backup of another folder beside this one. Restore it only if its "
                               "profiles (%1) belong in this folder.")
                    .arg(backup.profileNames.join(QStringLiteral(", ")));
    }
    return text;
}

// Makes the folder hold what the backup holds and checks it does; after any failure puts back what
// it held. The run's record is on the disk before the first change; the files are synced once, at the
// end, before the record goes: until then the fresh backup and the record can put the folder back.
bool TForm1::RestoreFrom(const QString& profileFolder, const FolderListing& wanted, const BackupInfo& backup,
                         const QString& freshBackup) {
    const QString folder = WithoutOneTrailingDelimiter(profileFolder);
    RunRecord record;
    record.command = RunRecord::Command::restore;
    record.profileFolder = folder;
    record.backupFolder = freshBackup;
    record.sourceFolder = backup.folder;
    record.sourceMade = backup.name;
    record.started = clock().Now();
    try {
        record.entries = PlanRestore(folder, ListFolder(folder), backup.folder, wanted);
        WriteRunRecord(record);
    } catch (const platform::Error& error) {
        dialogs().ShowMessage(QStringLiteral("The profile folder \"%1\" cannot be read whole: %2\r\n\r\nNothing was "
                                             "changed. A backup of it is in:\r\n%3")
                                  .arg(profileFolder, ErrorText(error), freshBackup));
        return false;
    }
    const QString recordFile = RunRecordOf(freshBackup);
    QString failure;
    try {
        const FileNotesToLog notes(*this);
        ApplyRestore(folder, backup.folder, record.entries, *this);
        platform::SyncVolume(ToPlatformPath(folder));
        if (!HoldsBackup(folder, backup.folder, wanted, record.entries)) {
            failure = QStringLiteral("afterwards the profile folder did not hold what the backup holds");
        }
    } catch (const std::exception& error) {
        failure = ErrorText(error);
    }
    if (failure.isEmpty()) {
        return EndRestore(recordFile, profileFolder, backup, freshBackup);
    }

    Logme(QStringLiteral("Restore failed: ") + OneLine(failure));
    // Whatever the failure left, the folder becomes the fresh backup again, by the same steps.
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
        dialogs().ShowMessage(
            QStringLiteral("The restore failed: %1\r\n\r\nThe profile folder could not be put back as it was (%2), "
                           "so it is now partly restored. Everything it held before the restore is in the "
                           "backup:\r\n%3\r\n\r\nClose the Stream Deck application if it runs, then copy that "
                           "backup's contents over the profile folder.")
                .arg(failure, ErrorText(putBackError), freshBackup));
        return false;
    }
    Logme(QStringLiteral("The profile folder was put back as it was"));
    dialogs().ShowMessage(QStringLiteral("The restore failed: %1\r\n\r\nNothing was changed: the profile folder was "
                                         "put back as it was. A backup of it is in:\r\n%2")
                              .arg(failure, freshBackup));
    return false;
}

// The restore counts as done once its record is gone; a record that stays makes the next start put
// the folder back, which the user is told.
bool TForm1::EndRestore(const QString& recordFile, const QString& profileFolder, const BackupInfo& backup,
                        const QString& freshBackup) {
    try {
        RemoveRunRecord(recordFile);
    } catch (const platform::Error& error) {
        Logme(QStringLiteral("  The run's record could not be removed: ") + ToQString(error.message()));
        dialogs().ShowMessage(
            QStringLiteral("The profile folder \"%1\" now holds what the backup made %2 holds, but "
                           "the record of this run, \"%3\", could not be removed: %4\r\n\r\nAt "
                           "its next start Quorvel takes the run for one that was cut off and puts "
                           "the folder back from the backup:\r\n%5")
                .arg(profileFolder, backup.name, recordFile, ToQString(error.message()), freshBackup));
        return false;
    }
    Logme(QStringLiteral("Restore was successful"));
    dialogs().ShowMessage(QStringLiteral("The profile folder \"%1\" now holds what the backup made %2 "
                                         "holds.\r\n\r\nThe folder as it was before is in the backup:\r\n%3")
                              .arg(profileFolder, backup.name, freshBackup));
    return true;
}
