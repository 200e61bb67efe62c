#pragma once

#include "core/backup/backup_catalog.h"

#include <QString>
#include <QStringList>

// The Restore command's questions and messages: what happened, and what did not.

// No backup by Quorvel lies beside the profile folder; `backupsFolder` is where they would be.
QString NoBackupsMessage(const QString& profileFolder, const QString& backupsFolder);

// The chosen backup cannot be restored, for `reason`.
QString BackupRefusedMessage(const QString& backupFolder, const QString& reason);
QString IncompleteBackupReason();
QString NoProfileInBackupReason();

// The profile folder holds entries that removing and rewriting would follow elsewhere.
QString UnsafeProfileFolderMessage(const QString& profileFolder, const QStringList& entryLines);

QString RestoreConfirmation(const QString& profileFolder, const BackupInfo& backup);

// The profile folder could not be listed or the run's record not written: nothing was changed.
QString ProfileFolderUnreadableMessage(const QString& profileFolder, const QString& reason, const QString& freshBackup);

// The restore failed and the folder was put back from the fresh backup.
QString RestorePutBackMessage(const QString& failure, const QString& freshBackup);

// The restore failed and putting the folder back failed as well.
QString RestoreNotPutBackMessage(const QString& failure, const QString& putBackReason, const QString& freshBackup);

// The folder holds the backup, but the run's record stays, so the next start puts the folder back.
QString RestoreRecordNotRemovedMessage(const QString& profileFolder, const BackupInfo& backup,
                                       const QString& recordFile, const QString& reason, const QString& freshBackup);

QString RestoreDoneMessage(const QString& profileFolder, const BackupInfo& backup, const QString& freshBackup);
