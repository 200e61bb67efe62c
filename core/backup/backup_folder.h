#pragma once

#include <QString>
#include <QStringList>

// The dated folder of one backup, and what the user is told when it cannot be made whole.

// Creates the backup folder for this stamp and gives it. A backup never writes into another one:
// a stamp folder that is taken gets a counter ("_2", "_3", ...), and creating the leaf fails when
// it exists, so two runs cannot both claim it. Raises platform::Error, its message
// BackupFolderNotCreatedMessage, when the folder cannot be created.
QString ClaimBackupFolder(const QString& stampFolder);

QString BackupFolderNotCreatedMessage(const QString& backupFolder);
// The folder was made, but the note that marks it as not yet whole could not be written beside it.
QString BackupNotStartedMessage(const QString& backupFolder, const QString& reason);

// `failures` holds one "path: reason" line per entry that was not copied.
QString IncompleteBackupMessage(const QStringList& failures, const QString& backupFolder);
