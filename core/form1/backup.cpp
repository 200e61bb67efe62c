// The dated backup of the whole profile folder, made before any profile file is rewritten.

#include "ui/form1.h"

#include "core/backup/backup_catalog.h"
#include "core/backup/backup_folder.h"
#include "core/backup/backup_source.h"
#include "core/paths.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folder_tree.h"
#include "platform/folders.h"

#include <QLineEdit>

namespace {

// Takes back what a backup that could not start left: its notes, then its still empty folder.
void AbandonEmptyBackup(const QString& backupFolder, const QStringList& notes) {
    try {
        for (const QString& note : notes) {
            if (platform::FileExists(ToPlatformPath(note))) {
                platform::RemoveFile(ToPlatformPath(note));
            }
        }
        platform::RemoveEmptyFolder(ToPlatformPath(backupFolder));
    } catch (const platform::Error&) {
        // an empty folder left behind holds nothing and is listed as no backup
    }
}

} // namespace

std::optional<QString> TForm1::makeBackup() {
    const QString profileFolder = Edit1->text();
    if (const QString problem = BackupFolderProblem(profileFolder); !problem.isEmpty()) {
        dialogs().ShowMessage(problem);
        return std::nullopt;
    }
    Logme(QStringLiteral("Creating Backup first:"));
    Logme(QStringLiteral("  Stream Deck profile folder is ") + ParentFolder(profileFolder));
    Progress(QStringLiteral("Backing up the profile folder"), 0, 0);
    const std::optional<QString> backupFolder = StartBackup(profileFolder);
    if (!backupFolder || !CopyIntoBackup(profileFolder, *backupFolder)) {
        return std::nullopt;
    }
    MarkBackupWhole(*backupFolder);
    Logme(QStringLiteral("  Backup created"));
    return backupFolder;
}

// Claims the dated backup folder and writes its notes; nothing after telling the user why not.
std::optional<QString> TForm1::StartBackup(const QString& profileFolder) {
    const QString stamp = BackupStamp(clock().Now(), clock().ShortDateFormat(), clock().LongTimeFormat());
    const ClaimedFolder backupFolder = ClaimBackupFolder(JoinPath(BackupBaseFolder(profileFolder), stamp));
    if (!backupFolder.created) {
        dialogs().ShowMessage(BackupFolderNotCreatedMessage(backupFolder.path));
        return std::nullopt;
    }
    Logme(QStringLiteral("  Backup folder is ") + backupFolder.path);

    // The note says "not whole" until the copy is complete, so that a crash mid-way cannot leave a
    // partial backup that looks restorable. The source record says whose backup it is.
    const QString marker = IncompleteMarkerOf(backupFolder.path);
    const QString sourceRecord = SourceRecordOf(backupFolder.path);
    try {
        platform::WriteWholeFile(ToPlatformPath(marker), kIncompleteMarkerText);
        platform::WriteWholeFile(ToPlatformPath(sourceRecord), SourceRecordBytes(profileFolder));
        // On the disk before the first copy is: a crash must not leave part of a backup unmarked.
        platform::SyncFolder(ToPlatformPath(ParentFolder(marker)));
    } catch (const platform::Error& error) {
        dialogs().ShowMessage(BackupNotStartedMessage(backupFolder.path, ToQString(error.message())));
        AbandonEmptyBackup(backupFolder.path, {sourceRecord, marker});
        return std::nullopt;
    }
    return backupFolder.path;
}

bool TForm1::CopyIntoBackup(const QString& profileFolder, const QString& backupFolder) {
    QStringList failures;
    for (const platform::CopyFailure& failure :
         platform::CopyFolderTree(ToPlatformPath(profileFolder), ToPlatformPath(backupFolder))) {
        failures << FromPlatformPath(failure.path) + QStringLiteral(": ") + ToQString(failure.reason);
        Logme(QStringLiteral("  Could not copy ") + failures.back());
    }
    if (!failures.isEmpty()) {
        dialogs().ShowMessage(IncompleteBackupMessage(failures, backupFolder));
        return false;
    }
    return true;
}

// Takes the "not whole" note away from a complete copy.
void TForm1::MarkBackupWhole(const QString& backupFolder) {
    const QString marker = IncompleteMarkerOf(backupFolder);
    try {
        platform::RemoveFile(ToPlatformPath(marker));
        platform::SyncFolder(ToPlatformPath(ParentFolder(marker)));
    } catch (const platform::Error& error) {
        // The backup is whole; only a later restore from it will be refused.
        Logme(QStringLiteral("  The note \"") + marker + QStringLiteral("\" could not be removed: ") +
              ToQString(error.message()));
    }
}
