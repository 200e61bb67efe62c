/*
 * Builds the texts that RestoreCommand shows, from refusals before any work to the outcome of a
 * run. The functions return plain strings and leave showing them to the caller. Where several
 * values go in, one arg call takes them all and replaces the markers in a single pass, so a folder
 * name that itself contains "%2" comes through unchanged. Many texts say what was or was not
 * changed, which holds only at the step where RestoreCommand uses them; moving a step means
 * checking its text.
 */
#include "core/restore/restore_texts.h"

#include "core/message_text.h"

QString NoBackupsMessage(const QString& profileFolder, const QString& backupsFolder) {
    return QStringLiteral("There are no backups by Quorvel of the profile folder \"%1\". They would be in:\r\n%2"
                          "\r\n\r\nNothing was changed.")
        .arg(profileFolder, backupsFolder);
}

// Used only before the fresh backup is made, so "Nothing was changed" covers the backups folder
// too.
QString BackupRefusedMessage(const QString& backupFolder, const QString& reason) {
    return QStringLiteral("The backup \"%1\" cannot be restored: %2\r\n\r\nNothing was changed.")
        .arg(backupFolder, reason);
}

// Completes the sentence of BackupRefusedMessage after its colon, hence the lower-case start and
// the missing full stop.
QString IncompleteBackupReason() {
    return QStringLiteral("the backup run that made it did not finish, so it does not hold the whole profile folder");
}

QString NoProfileInBackupReason() {
    return QStringLiteral("it holds no Stream Deck profile");
}

QString UnsafeProfileFolderMessage(const QString& profileFolder, const QStringList& entryLines) {
    return QStringLiteral("The profile folder \"%1\" cannot be restored safely, so nothing was changed. It holds "
                          "links or names that Quorvel cannot read back:\r\n\r\n%2")
        .arg(profileFolder, ListedWithMore(entryLines));
}

// The promise of a backup made first is kept by Run, which calls MakeBackup after the user agrees
// and stops if that gives nothing.
QString RestoreConfirmation(const QString& profileFolder, const BackupInfo& backup) {
    QString text = QStringLiteral("Restore the profile folder \"%1\" from the backup made %2?\r\n\r\nEvery file in it "
                                  "becomes what the backup holds, and what the backup lacks is removed. A backup of "
                                  "the folder as it is now is made first.")
                       .arg(profileFolder, backup.name);
    // The added paragraph is filled in before it is appended, so its "%1" stands for the profile
    // names and its arg call does not touch the folder path already in the text.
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

// RecordRestore shows this for any platform error while it lists, plans or writes the record. All
// of that comes before ApplyRestore but after the fresh backup, which is why the text can name
// one.
QString ProfileFolderUnreadableMessage(const QString& profileFolder, const QString& reason,
                                       const QString& freshBackup) {
    return QStringLiteral("The profile folder \"%1\" cannot be read whole: %2\r\n\r\nNothing was changed. A backup "
                          "of it is in:\r\n%3")
        .arg(profileFolder, reason, freshBackup);
}

// Shown only after HoldsBackup has confirmed the put-back and the run's record is gone.
QString RestorePutBackMessage(const QString& failure, const QString& freshBackup) {
    return QStringLiteral("The restore failed: %1\r\n\r\nNothing was changed: the profile folder was put back as it "
                          "was. A backup of it is in:\r\n%2")
        .arg(failure, freshBackup);
}

// Carries two errors: the one that stopped the restore comes first, and the one that stopped the
// put-back stands in the brackets.
QString RestoreNotPutBackMessage(const QString& failure, const QString& putBackReason, const QString& freshBackup) {
    return QStringLiteral("The restore failed: %1\r\n\r\nThe profile folder could not be put back as it was (%2), "
                          "so it is now partly restored. Everything it held before the restore is in the "
                          "backup:\r\n%3\r\n\r\nClose the Stream Deck application if it runs, then copy that "
                          "backup's contents over the profile folder.")
        .arg(failure, putBackReason, freshBackup);
}

// The restore itself has been checked by this point; the user is warned because the record left
// behind will undo it.
QString RestoreRecordNotRemovedMessage(const QString& profileFolder, const BackupInfo& backup,
                                       const QString& recordFile, const QString& reason, const QString& freshBackup) {
    return QStringLiteral("The profile folder \"%1\" now holds what the backup made %2 holds, but the record of this "
                          "run, \"%3\", could not be removed: %4\r\n\r\nAt its next start Quorvel takes the run for "
                          "one that was cut off and puts the folder back from the backup:\r\n%5")
        .arg(profileFolder, backup.name, recordFile, reason, freshBackup);
}

// EndRestore reaches this only once the record has been removed, so the result stays.
QString RestoreDoneMessage(const QString& profileFolder, const BackupInfo& backup, const QString& freshBackup) {
    return QStringLiteral("The profile folder \"%1\" now holds what the backup made %2 holds.\r\n\r\nThe folder as "
                          "it was before is in the backup:\r\n%3")
        .arg(profileFolder, backup.name, freshBackup);
}
