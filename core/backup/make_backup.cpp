// The dated backup of the whole profile folder, made before any profile file is rewritten.

#include "core/backup/make_backup.h"

#include "core/backup/backup_catalog.h"
#include "core/backup/backup_folder.h"
#include "core/backup/backup_source.h"
#include "core/clock.h"
#include "core/command_seams.h"
#include "core/dialogs.h"
#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "core/work_hooks.h"
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folder_tree.h"
#include "platform/folders.h"

namespace {

// Takes back what a backup that could not start left: its notes, then its still empty folder.
void AbandonEmptyBackup(const QString& backupFolder, const QStringList& notes, WorkHooks& hooks) {
    try {
        for (const QString& note : notes) {
            if (platform::FileExists(ToPlatformPath(note))) {
                platform::RemoveFile(ToPlatformPath(note));
            }
        }
        platform::RemoveEmptyFolder(ToPlatformPath(backupFolder));
    } catch (const platform::Error& error) {
        // What stays holds no file of the profile folder; a note left beside it lists it as incomplete.
        hooks.Logme(QStringLiteral("  The backup that could not be started was not removed: ") +
                    OneLine(ErrorText(error)));
    }
}

// Claims the dated backup folder and writes its notes; nothing after telling the user why not.
std::optional<QString> StartBackup(const QString& profileFolder, const CommandSeams& seams) {
    const QString stamp = BackupStamp(seams.clock.Now(), seams.clock.ShortDateFormat(), seams.clock.LongTimeFormat());
    QString backupFolder;
    try {
        backupFolder = ClaimBackupFolder(JoinPath(BackupBaseFolder(profileFolder), stamp));
    } catch (const platform::Error& error) {
        seams.dialogs.ShowMessage(ErrorText(error));
        return std::nullopt;
    }
    seams.hooks.Logme(QStringLiteral("  Backup folder is ") + backupFolder);

    // The note says "not whole" until the copy is complete, so that a crash mid-way cannot leave a
    // partial backup that looks restorable. The source record says whose backup it is.
    const QString marker = IncompleteMarkerOf(backupFolder);
    const QString sourceRecord = SourceRecordOf(backupFolder);
    try {
        platform::WriteWholeFile(ToPlatformPath(marker), kIncompleteMarkerText);
        platform::WriteWholeFile(ToPlatformPath(sourceRecord), SourceRecordBytes(profileFolder));
        // On the disk before the first copy is: a crash must not leave part of a backup unmarked.
        platform::SyncFolder(ToPlatformPath(ParentFolder(marker)));
    } catch (const platform::Error& error) {
        seams.dialogs.ShowMessage(BackupNotStartedMessage(backupFolder, ErrorText(error)));
        AbandonEmptyBackup(backupFolder, {sourceRecord, marker}, seams.hooks);
        return std::nullopt;
    }
    return backupFolder;
}

bool CopyIntoBackup(const QString& profileFolder, const QString& backupFolder, const CommandSeams& seams) {
    QStringList failures;
    for (const platform::CopyFailure& failure :
         platform::CopyFolderTree(ToPlatformPath(profileFolder), ToPlatformPath(backupFolder))) {
        failures << FromPlatformPath(failure.path) + QStringLiteral(": ") + ToQString(failure.reason);
        seams.hooks.Logme(QStringLiteral("  Could not copy ") + failures.back());
    }
    if (!failures.isEmpty()) {
        seams.dialogs.ShowMessage(IncompleteBackupMessage(failures, backupFolder));
        return false;
    }
    return true;
}

// Takes the "not whole" note away from a complete copy.
void MarkBackupWhole(const QString& backupFolder, WorkHooks& hooks) {
    const QString marker = IncompleteMarkerOf(backupFolder);
    try {
        platform::RemoveFile(ToPlatformPath(marker));
        platform::SyncFolder(ToPlatformPath(ParentFolder(marker)));
    } catch (const platform::Error& error) {
        // The backup is whole; only a later restore from it will be refused.
        hooks.Logme(QStringLiteral("  The note \"") + marker + QStringLiteral("\" could not be removed: ") +
                    ToQString(error.message()));
    }
}

} // namespace

std::optional<QString> MakeBackup(const QString& profileFolder, const CommandSeams& seams) {
    if (const std::optional<Problem> problem = BackupFolderProblem(profileFolder)) {
        seams.dialogs.ShowMessage(problem->message);
        return std::nullopt;
    }
    seams.hooks.Logme(QStringLiteral("Creating Backup first:"));
    seams.hooks.Logme(QStringLiteral("  Stream Deck profile folder is ") + ParentFolder(profileFolder));
    seams.hooks.Progress(QStringLiteral("Backing up the profile folder"), 0, 0);
    const std::optional<QString> backupFolder = StartBackup(profileFolder, seams);
    if (!backupFolder || !CopyIntoBackup(profileFolder, *backupFolder, seams)) {
        return std::nullopt;
    }
    MarkBackupWhole(*backupFolder, seams.hooks);
    seams.hooks.Logme(QStringLiteral("  Backup created"));
    return backupFolder;
}
