/*
 * Claims a new dated folder for a backup and words the messages for one that could not be created,
 * started or completed. ClaimBackupFolder tries names until mkdir succeeds, and throws
 * BackupFolderNotCreatedMessage's text when the name was not the obstacle.
 */
#include "core/backup/backup_folder.h"

#include "core/message_text.h"
#include "core/paths.h"
#include "platform/error.h"
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>

QString ClaimBackupFolder(const QString& stampFolder) {
    platform::ForceDirectories(ToPlatformPath(QFileInfo(stampFolder).absolutePath()));
    // A date format with "/" makes folders of the stamp: the path is named the system's way, so that
    // messages and the log do not show it with both delimiters.
    QString backupFolder = QDir::toNativeSeparators(stampFolder);
    for (int n = 2; !QDir().mkdir(backupFolder); ++n) {
        // mkdir fails for a taken name as well as for a real error, and only a taken one may go on
        // to the next counter. exists() is false for a link whose target is gone, hence isSymLink.
        if (!QFileInfo::exists(backupFolder) && !QFileInfo(backupFolder).isSymLink()) {
            throw platform::Error(BackupFolderNotCreatedMessage(backupFolder).toStdU16String());
        }
        // Built from the stamp each time, so the third try ends in "_3" and not in "_2_3".
        backupFolder = QDir::toNativeSeparators(stampFolder) + u'_' + QString::number(n);
    }
    return backupFolder;
}

QString BackupFolderNotCreatedMessage(const QString& backupFolder) {
    return QStringLiteral("The backup folder \"%1\" could not be created.\r\n\r\nNothing was changed.")
        .arg(backupFolder);
}

QString BackupNotStartedMessage(const QString& backupFolder, const QString& reason) {
    return QStringLiteral("The backup in \"%1\" could not be started: %2\r\n\r\nNothing was changed.")
        .arg(backupFolder, reason);
}

QString IncompleteBackupMessage(const QStringList& failures, const QString& backupFolder) {
    return QStringLiteral("The backup is incomplete: %1 of the profile folder could not be copied, so nothing was "
                          "changed.\r\n\r\nThe incomplete backup lies in:\r\n%2\r\n\r\n%3")
        .arg(CountOf(failures.size(), QStringLiteral("entry"), QStringLiteral("entries")), backupFolder,
             ListedWithMore(failures));
}
