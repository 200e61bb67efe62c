/*
 * Turns a run record and the outcome of recovery into the text of a message; it reads and changes
 * no files itself. The three messages that have a parsed record share one frame: RunDescription
 * opens a sentence without ending it, the message carries it on from a comma, and BackupLine
 * closes with the backup's place. The message for an unreadable record stands apart, since there
 * is no record to describe and only the file's name and a reason are at hand.
 */
#include "core/recovery_texts.h"

#include "core/message_text.h"

namespace {

// "A replacement of "Old" with "New" in profile "P", started DATE" or "A restore of ...".
QString RunDescription(const RunRecord& record, const QString& started) {
    if (record.command == RunRecord::Command::replace) {
        // All four texts go in with one arg call, which fills the places in a single pass, so a
        // name that itself holds "%2" stays as typed. Chained calls would replace it.
        return QStringLiteral("A replacement of \"%1\" with \"%2\" in profile \"%3\", started %4")
            .arg(record.oldName, record.newName, record.profileName, started);
    }
    return QStringLiteral("A restore of the profile folder \"%1\" from the backup made %2, started %3")
        .arg(record.profileFolder, record.sourceMade, started);
}

// Brings its own blank line, so the text before it must not end with a line break.
QString BackupLine(const RunRecord& record) {
    return QStringLiteral("\r\n\r\nThe backup made before the run lies in:\r\n") + record.backupFolder;
}

} // namespace

QString RunPutBackMessage(const RunRecord& record, const QString& started, const PutBackReport& report) {
    const bool replace = record.command == RunRecord::Command::replace;
    // The arg calls bind to the literal alone, not to the description before it, so percent signs
    // in the user's names are left untouched. A Replace counts files; a Restore counts changes, as
    // it may also add or remove files and folders. With putBack 1 and files 3, a Replace reads
    // "was cut off after 1 of 3 files; it was put back as it was."
    QString text = RunDescription(record, started) +
                   QStringLiteral(", was cut off after %1 of %2; ")
                       .arg(report.putBack)
                       .arg(replace ? CountOf(report.files, QStringLiteral("file"), QStringLiteral("files"))
                                    : CountOf(report.files, QStringLiteral("change"), QStringLiteral("changes")));
    text += report.putBack == 0   ? QStringLiteral("none needed putting back.")
            : report.putBack == 1 ? QStringLiteral("it was put back as it was.")
                                  : QStringLiteral("they were put back as they were.");
    if (report.changedSince.isEmpty()) {
        text += QStringLiteral(" Nothing else was changed.");
    } else {
        // The nouns handed to CountOf carry the whole clause, so that verb and pronoun agree with
        // the number too.
        text += QStringLiteral("\r\n\r\n") +
                CountOf(report.changedSince.size(),
                        QStringLiteral("file was changed by another program since and was left as it is:"),
                        QStringLiteral("files were changed by another program since and were left as they are:")) +
                QStringLiteral("\r\n") + ListedWithMore(report.changedSince) +
                QStringLiteral("\r\n\r\nTheir content from before the run is in the backup, in the same places "
                               "below it. Nothing else was changed.");
    }
    return text + BackupLine(record);
}

QString RunNotPutBackMessage(const RunRecord& record, const QString& started, const QString& reason) {
    return RunDescription(record, started) +
           QStringLiteral(", was cut off, and the profile folder \"%1\" cannot be put back as it was: %2\r\n\r\n"
                          "Nothing was changed; Quorvel tries again at its next start.")
               .arg(record.profileFolder, reason) +
           BackupLine(record);
}

QString UnreadableRunRecordMessage(const QString& recordFile, const QString& reason) {
    return QStringLiteral("The note \"%1\" says that a run of Quorvel was cut off, but it cannot be read: "
                          "%2\r\n\r\nNothing was changed.")
        .arg(recordFile, reason);
}

QString RunPutBackStoppedMessage(const RunRecord& record, const QString& started, const QString& reason) {
    return RunDescription(record, started) +
           QStringLiteral(", was cut off, and putting the profile folder \"%1\" back as it was failed: %2\r\n\r\n"
                          "Part of it is put back; Quorvel tries again at its next start.")
               .arg(record.profileFolder, reason) +
           BackupLine(record);
}
