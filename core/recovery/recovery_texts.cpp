/*
 * Turns what recovery found about cut-off runs into the text the user reads. Messages about a
 * record that could be read open with one shared description of the run; what happened, what the
 * user can do and the place of the backup follow. Two further messages cover records that still
 * wait, and work from the list of record files alone. The functions keep no state and touch no
 * file: the caller passes in the formatted start time, the report and the reason for a failure.
 * Lines end in CR LF, and a blank line parts the sections.
 */
#include "core/recovery/recovery_texts.h"

#include "core/message_text.h"

namespace {

// "A replacement of "Old" with "New" in profile "P", started DATE" or "A restore of ...".
QString RunDescription(const RunRecord& record, const QString& started) {
    // A Replace is told by its names and a Restore by its folder and source backup, since the
    // record fills different fields for the two. The values go into one arg call, which fills the
    // places in a single pass: a profile named "100%1" stays as typed instead of having its "%1"
    // filled by a later value.
    if (record.command == RunRecord::Command::replace) {
        return QStringLiteral("A replacement of \"%1\" with \"%2\" in profile \"%3\", started %4")
            .arg(record.oldName, record.newName, record.profileName, started);
    }
    return QStringLiteral("A restore of the profile folder \"%1\" from the backup made %2, started %3")
        .arg(record.profileFolder, record.sourceMade, started);
}

QString BackupLine(const RunRecord& record) {
    // Brings its own blank line, so callers join it straight to their last sentence.
    return QStringLiteral("\r\n\r\nThe backup made before the run lies in:\r\n") + record.backupFolder;
}

} // namespace

QString RunPutBackMessage(const RunRecord& record, const QString& started, const PutBackReport& report) {
    const bool replace = record.command == RunRecord::Command::replace;
    // With putBack 3 and files 10, a Replace reads "was cut off after 3 of 10 files"; a Restore
    // counts "changes" instead. The number goes in first, as digits cannot bring in a new place
    // marker for the second arg.
    QString text = RunDescription(record, started) +
                   QStringLiteral(", was cut off after %1 of %2; ")
                       .arg(report.putBack)
                       .arg(replace ? CountOf(report.files, QStringLiteral("file"), QStringLiteral("files"))
                                    : CountOf(report.files, QStringLiteral("change"), QStringLiteral("changes")));
    // Completes the sentence left open at the semicolon, hence the lower case. Zero is a case of
    // its own: the run may have been cut off before its first change, or an earlier start may
    // already have put the folder back.
    text += report.putBack == 0   ? QStringLiteral("none needed putting back.")
            : report.putBack == 1 ? QStringLiteral("it was put back as it was.")
                                  : QStringLiteral("they were put back as they were.");
    if (report.changedSince.isEmpty()) {
        text += QStringLiteral(" Nothing else was changed.");
    } else {
        // Files left alone are listed by name, because the user has to fetch their earlier content
        // from the backup by hand if it is wanted.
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
    // The arg call binds to the literal alone, before the texts are joined, so a percent sign in
    // the description's names or in the backup path is not taken for a place marker. Calling arg
    // on the joined text would scan those names too.
    return RunDescription(record, started) +
           QStringLiteral(", was cut off, and the profile folder \"%1\" cannot be put back as it was: %2\r\n\r\n"
                          "Nothing was changed; Quorvel tries again at its next start.")
               .arg(record.profileFolder, reason) +
           BackupLine(record);
}

QString UnreadableRunRecordMessage(const QString& recordFile, const QString& reason) {
    // There is no parsed record to ask, so the backup's path comes from the note's file name:
    // "X.run" leads to "X".
    const QString backup = BackupOfRunRecord(recordFile);
    return QStringLiteral("The note \"%1\" says that a run of Quorvel was cut off, but it cannot be read: "
                          "%2\r\n\r\nNothing was changed. The profile folder as it was before that run is in the "
                          "backup \"%3\". To go back to it, restore that backup with \"Restore backup\u2026\"; then "
                          "delete the note, which is shown at every start until then.")
        .arg(recordFile, reason, backup);
}

QString RunRecordElsewhereMessage(const RunRecord& record, const QString& started, const QString& recordFile,
                                  const QString& problem) {
    // Taken from where the note lies now, not from record.backupFolder: after a copy or move the
    // record still names the original place. BackupLine would show that old path, so it is not
    // used here.
    const QString backup = BackupOfRunRecord(recordFile);
    return RunDescription(record, started) +
           QStringLiteral(", was cut off. Its note \"%1\" does not belong where it lies: %2. The folders may "
                          "have been copied or moved since.\r\n\r\nNothing was changed, here or elsewhere. The "
                          "profile folder as it was before that run is in the backup \"%3\" beside the note. Look at "
                          "the profile folder; if it needs the backup, quit the Stream Deck application and copy the "
                          "backup's contents over it. Then delete the note, which is shown at every start until "
                          "then.")
               .arg(recordFile, problem, backup);
}

QString RunPutBackRecordStayedMessage(const RunRecord& record, const QString& started, const PutBackReport& report,
                                      const QString& recordFile, const QString& reason) {
    // The put-back text comes whole, backup line included; the failure follows it because it
    // concerns the note and not the folder.
    return RunPutBackMessage(record, started, report) +
           QStringLiteral("\r\n\r\nIts note \"%1\" could not be removed: %2\r\nAt its next start Quorvel finds "
                          "the folder already put back and only removes the note.")
               .arg(recordFile, reason);
}

QString RunsWaitForStreamDeckMessage(const QStringList& recordFiles) {
    // Exactly one record gets the singular; an empty list would read as the plural.
    return (recordFiles.size() == 1 ? QStringLiteral("A run of Quorvel was cut off and waits to be put back:")
                                    : QStringLiteral("Runs of Quorvel were cut off and wait to be put back:")) +
           QStringLiteral("\r\n") + ListedWithMore(recordFiles) +
           QStringLiteral("\r\n\r\nThe Stream Deck application is running. It keeps its profiles in memory and "
                          "writes them back when it quits, over a folder put back meanwhile, so the run is put back "
                          "only once it has quit; Replace and Restore stay closed until then.");
}

QString RunsWaitHowToGoOn(const QStringList& recordFiles) {
    return (recordFiles.size() == 1
                ? QStringLiteral("A run of Quorvel that was cut off waits to be put back, and is put back once the "
                                 "Stream Deck application has quit.")
                : QStringLiteral("Runs of Quorvel that were cut off wait to be put back, and are put back once the "
                                 "Stream Deck application has quit.")) +
           QStringLiteral(" Then press \"Refresh\".");
}

QString RunPutBackStoppedMessage(const RunRecord& record, const QString& started, const QString& reason) {
    // For a failure after the first change (PutBackStopped): unlike RunNotPutBackMessage, this
    // text must not say that nothing was changed.
    return RunDescription(record, started) +
           QStringLiteral(", was cut off, and putting the profile folder \"%1\" back as it was failed: %2\r\n\r\n"
                          "Part of it is put back; Quorvel tries again at its next start.")
               .arg(record.profileFolder, reason) +
           BackupLine(record);
}
