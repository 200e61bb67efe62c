/*
 * Builds the texts for a lock that is held elsewhere or cannot be taken: messages with line breaks
 * for a dialog, and single lines for the log. LockHolderText describes the holder, and the
 * functions that name one take that description as a ready string. Nothing here reads the lock
 * file, so the texts are as current as the values passed in.
 */
#include "core/backup/backups_lock_texts.h"

#include "core/message_text.h"

#include <QLocale>

QString LockHolderText(const BackupsLock::Holder& holder, const QString& shortDateFormat,
                       const QString& longTimeFormat) {
    // Each part stands alone: process 0 with the host OTHER-PC and no time gives "its process not
    // known on OTHER-PC".
    QString text =
        holder.process > 0 ? QStringLiteral("process %1").arg(holder.process) : QStringLiteral("its process not known");
    if (!holder.host.isEmpty()) {
        text += QStringLiteral(" on ") + holder.host;
    }
    if (holder.since.isValid()) {
        text += QStringLiteral(", started ") +
                QLocale().toString(holder.since, shortDateFormat + QStringLiteral(" ") + longTimeFormat);
    }
    return text;
}

QString RunsUnderWayElsewhereMessage(const QStringList& recordFiles, const QString& holder, const QString& lockFile) {
    // arg binds tighter than +, so it fills the heading alone, and the "%1" in the last literal is
    // a separate one for the lock file. The listed records are joined in between, so a "%1" in a
    // file name is not replaced here.
    return (recordFiles.size() == 1 ? QStringLiteral("A run is under way in another Quorvel window (%1):")
                                    : QStringLiteral("Runs are under way in another Quorvel window (%1):"))
               .arg(holder) +
           QStringLiteral("\r\n") + ListedWithMore(recordFiles) +
           QStringLiteral("\r\n\r\nIts profile folder is left to it while it holds the lock file \"%1\". Nothing was "
                          "changed here; press \"Refresh\" once the other window has finished.")
               .arg(lockFile);
}

QString LockedByAnotherWindowMessage(const QString& command, const QString& holder, const QString& lockFile) {
    // One arg call with three texts fills all places at once, so a "%2" or "%3" inside a path
    // stays as it is.
    return QStringLiteral("Another Quorvel window (%1) is changing these profiles or their backups right now; it "
                          "holds the lock file \"%2\".\r\n\r\nNothing was changed. Press \"%3\" again once the other "
                          "window has finished.")
        .arg(holder, lockFile, command);
}

QString LockNotTakenMessage(const QString& command, const QString& lockFile, const QString& why) {
    return QStringLiteral("\"%1\" cannot start: Quorvel keeps other Quorvel windows from changing the same profiles "
                          "at the same time with the lock file \"%2\", and it cannot be taken: %3\r\n\r\nNothing was "
                          "changed.")
        .arg(command, lockFile, why);
}

QString LockedByAnotherWindowLine(const QString& holder, const QString& lockFile) {
    return QStringLiteral("Another Quorvel window (") + holder + QStringLiteral(") holds ") + lockFile;
}

QString LockNotTakenLine(const QString& lockFile, const QString& why) {
    return QStringLiteral("Cannot take ") + lockFile + QStringLiteral(": ") + why;
}

QString RunsUnderWayElsewhereLine(const QStringList& recordFiles, const QString& holder, const QString& lockFile) {
    // The records stay on one line here, while the message lists them under a heading.
    return QStringLiteral("A run is under way in another Quorvel window (") + holder +
           QStringLiteral("), which holds ") + lockFile + QStringLiteral(": ") + recordFiles.join(QStringLiteral(", "));
}

// `why` stands where the line above names the holder: this is for a lock that could not be tried,
// not one found taken.
QString RunsWaitForLockLine(const QStringList& recordFiles, const QString& lockFile, const QString& why) {
    return QStringLiteral("The lock \"") + lockFile + QStringLiteral("\" cannot be taken (") + why +
           QStringLiteral("): ") + recordFiles.join(QStringLiteral(", "));
}
