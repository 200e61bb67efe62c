/*
 * Builds the questions, messages and log lines of the Replace command from the values handed in;
 * showing or logging them is left to the caller. Where a template takes several values, they go
 * into one arg call, which Qt fills in a single pass, so a name that itself contains "%2" comes
 * out as typed. Splitting such a call into a chain would lose that. Small local helpers supply the
 * parts that several texts share: the backup place and the source a filter sits on.
 */
#include "core/replace/replace_texts.h"

#include "core/locations.h"
#include "core/message_text.h"
#include "core/profile_paths.h"

#include <QDir>

namespace {

// Where the backups go, as the note names the place.
QString BackupPlace(const QString& profileFolder) {
    // Only a text to show: the Windows branch below may replace the real path with one that holds
    // an unexpanded %AppData%, so the result must not be used to open a folder.
    QString backupPlace = BackupBaseFolder(profileFolder);
#ifdef _WIN32
    // Beside the Stream Deck application's own profile folders the note names the place as the user
    // finds it in Explorer; any other profile folder's backups lie beside that folder.
    if (IsSameFolder(ParentFolder(profileFolder), locations::StreamDeckDataFolder())) {
        backupPlace = QStringLiteral("%AppData%\\Elgato\\StreamDeck\\Profile backups by Quorvel");
    }
#endif
    return backupPlace;
}

} // namespace

QString BackupNote(const QString& profileFolder, NameKind kind) {
    return QStringLiteral("Please note: it goes without saying, that the ") + NameKindWord(kind) +
           QStringLiteral(" you want to point things to, had better exist in OBS... ;-)\r\n\r\nAlso: Quorvel will "
                          "create a backup before changing anything. You will find backups here: ") +
           BackupPlace(profileFolder);
}

// Leaves out the reminder that BackupNote gives about the target existing in OBS, as the renames
// here were found there.
QString FixRenamesBackupNote(const QString& profileFolder) {
    return QStringLiteral("Quorvel will create a backup before changing anything. You will find backups here: ") +
           BackupPlace(profileFolder);
}

// Both the collection's name and the folder go into one phrase, so the user can tell a misspelt
// name from a search in the wrong folder.
QString MissingSceneCollectionWarning(const QString& collectionName, const QString& collectionFolder) {
    // OBS Studio names a collection's file after the collection in its own way, so the warning names
    // the collection and the folder whose files were read rather than a file.
    const QString what = QStringLiteral("\"") + collectionName +
                         QStringLiteral("\" (none of the scene collection files in ") +
                         QDir::toNativeSeparators(collectionFolder) + QStringLiteral(" holds it)");
    return QStringLiteral("The following OBS scene does not exist: \r\n\r\n") + what +
           QStringLiteral("\r\n\r\nOk to continue?");
}

namespace {

// OBS Studio names filters per source: a filter is named with the source it sits on, where it has one.
QString OnSource(NameKind kind, const QString& filterSource) {
    // Gives an empty text for other kinds and for a filter without a source, so callers can append
    // it unconditionally. The leading space belongs to it: a filter on "Mic" gives ` on the source
    // "Mic"`, which fits straight after a closing quote.
    return kind == NameKind::Filter && !filterSource.isEmpty()
               ? QStringLiteral(" on the source \"") + filterSource + QStringLiteral("\"")
               : QString();
}

} // namespace

// Asks rather than refuses: the text ends in a question, so the user can still choose a name that
// the collection does not hold yet.
QString ObsLacksNewNameWarning(NameKind kind, const QString& newName, const QString& obsCollection,
                               const QString& filterSource) {
    const QString onSource = OnSource(kind, filterSource);
    return QStringLiteral("OBS Studio's scene collection \"") + obsCollection + QStringLiteral("\" has no ") +
           NameKindWord(kind) + QStringLiteral(" named \"") + newName + QStringLiteral("\"") + onSource +
           QStringLiteral(".\r\n\r\nOk to continue?");
}

// Joined piece by piece instead of through placeholders, so percent signs in the names or in
// `whatChanges` need no care. `whatChanges` stands as a paragraph of its own and must come as
// finished text.
QString ReplaceConfirmation(const QString& profileName, const QString& currentName, const QString& newName,
                            const QString& whatChanges, NameKind kind, const QString& filterSource) {
    return QStringLiteral("Ok, so let' see:\r\nYou chose the stream deck profile named \"") + profileName +
           QStringLiteral("\"\r\n\r\nAll (or just some!) of its buttons reference ") + NameKindWord(kind) +
           QStringLiteral(" \"") + currentName + QStringLiteral("\"") + OnSource(kind, filterSource) +
           QStringLiteral("\r\n\r\nWe're about to change these references to ") + NameKindWord(kind) +
           QStringLiteral(" named \"") + newName + QStringLiteral("\"\r\n\r\n") + whatChanges +
           QStringLiteral("\r\n\r\nOk to continue?");
}

QString ReplaceAllConfirmation(const QStringList& profileNames, const QString& currentName, const QString& newName,
                               const QString& whatChanges, NameKind kind, const QString& filterSource) {
    // Each name is quoted on its own before joining, so that a comma inside a profile name is not
    // read as the gap between two names.
    QStringList quoted;
    for (const QString& name : profileNames) {
        quoted << u'"' + name + u'"';
    }
    // Placeholders are numbered by argument, not by position: %6, the kind, appears twice, and %7,
    // the filter's source, directly follows the old name and may be empty. The count is turned
    // into a string first because the arg overload for several values takes only strings.
    return QStringLiteral("Ok, so let' see:\r\nYou chose all %1 stream deck profiles: %2\r\n\r\nAll (or just some!) "
                          "of their buttons reference %6 \"%3\"%7\r\n\r\nWe're about to change these references to "
                          "%6 named \"%4\"\r\n\r\n%5\r\n\r\nOk to continue?")
        .arg(QString::number(profileNames.size()), quoted.join(QStringLiteral(", ")), currentName, newName, whatChanges,
             NameKindWord(kind), OnSource(kind, filterSource));
}

// Expects at least one reason, as the sentence opens with their number. One reason reads "file",
// two or more "files".
QString UnwritableFilesMessage(const QStringList& reasons) {
    return QStringLiteral("%1 of the profile cannot be written, so nothing was changed:\r\n\r\n%2")
        .arg(CountOf(reasons.size(), QStringLiteral("file"), QStringLiteral("files")),
             ListedWithMore(reasons).replace(QStringLiteral("]\r\n"), QStringLiteral("]\r\n\r\n")));
}

// Shows the link as it was passed in and the resolved folder with native separators, so the log
// tells which folder the later paths belong to.
QString ProfileFolderLinkLine(const QString& profileFolder, const QString& resolvedFolder) {
    return QStringLiteral("The profile folder ") + profileFolder +
           QStringLiteral(" is a link; the backup and the replacement work on ") +
           QDir::toNativeSeparators(resolvedFolder);
}

// A scene collection's line names the JSON pair, while for other kinds the line speaks of the
// checked buttons.
QString NowReplacingLine(const QString& currentName, const QString& newName, NameKind kind) {
    if (kind != NameKind::SceneCollection) {
        return QStringLiteral("Now replacing the ") + NameKindWord(kind) + QStringLiteral(" \"") + currentName +
               QStringLiteral("\" with \"") + newName + QStringLiteral("\" in the checked buttons");
    }
    return QStringLiteral("Now replacing all occurences of the JSON pair \"collection\":\"") + currentName +
           QStringLiteral("\" with \"collection\":\"") + newName;
}

// `notPutBack` decides which of two endings is used. When it is empty the text may promise that
// nothing was changed; otherwise it lists those files and points to the backup, and `putBack` is
// not mentioned.
QString ReplaceFailedMessage(const ReplaceFailure& failure, qsizetype putBack, const QStringList& notPutBack,
                             const QString& backupFolder) {
    const QString head = QStringLiteral("Replacing \"%1\" with \"%2\" failed at this file:\r\n%3\r\n\r\n%4")
                             .arg(failure.currentName, failure.newName, failure.file, failure.reason);
    if (notPutBack.isEmpty()) {
        // With `putBack` at 0 the run failed before it had rewritten another file; with 3 the text
        // says that three files were put back. Both cases still name the backup.
        return head + QStringLiteral("\r\n\r\nNothing was changed: ") +
               (putBack == 0 ? QStringLiteral("no file had been rewritten before it.")
                             : CountOf(putBack, QStringLiteral("file rewritten before it was put back as it was."),
                                       QStringLiteral("files rewritten before it were put back as they were."))) +
               QStringLiteral("\r\n\r\nThe backup made before the run lies in:\r\n") + backupFolder;
    }
    // The entries already hold path and reason, one line each. The closing sentence about the
    // other files relies on the caller listing every file it could not restore.
    return head + QStringLiteral("\r\n\r\n") +
           CountOf(notPutBack.size(), QStringLiteral("file is NOT as it was and could not be put back:"),
                   QStringLiteral("files are NOT as they were and could not be put back:")) +
           QStringLiteral("\r\n") + notPutBack.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nTheir content from before the run is in the backup, in the same places "
                          "below:\r\n") +
           backupFolder + QStringLiteral("\r\n\r\nEvery other file of the profile is as it was.");
}

QString ReplaceDoneMessage(const ReplaceDone& done) {
    // A filled `renames` marks a run that fixed several renames. It has no single old and new name
    // to report, so it gets a summary with one line per rename and returns early.
    if (!done.renames.empty()) {
        QStringList lines;
        for (const RenameDone& rename : done.renames) {
            // A rename may end with no pairs changed; it is still listed, so that the user finds
            // each rename of the run accounted for.
            lines << QStringLiteral("  ") + rename.shown + QStringLiteral(": ") +
                         (rename.count.pairs == 0 ? QStringLiteral("nothing left to change")
                                                  : ButtonCountLine(rename.count) + QStringLiteral(" changed"));
        }
        return QStringLiteral("The renames found in OBS Studio were fixed in %1: %2 rewritten, %3 changed.\r\n\r\n%4"
                              "\r\n\r\nThe backup made before the run lies in:\r\n%5")
            .arg(CountOf(done.profiles, QStringLiteral("profile"), QStringLiteral("profiles")),
                 CountOf(done.files, QStringLiteral("file"), QStringLiteral("files")),
                 CountOf(done.pairs, QStringLiteral("pair"), QStringLiteral("pairs")),
                 lines.join(QStringLiteral("\r\n")), QDir::toNativeSeparators(done.backupFolder));
    }
    const QString pairs = CountOf(done.pairs, QStringLiteral("pair"), QStringLiteral("pairs"));
    const QString buttons = CountOf(done.buttons, QStringLiteral("button"), QStringLiteral("buttons"));
    QString changed;
    // Pairs and buttons are counted separately, as a button may hold several pairs. With 5 pairs,
    // 4 buttons and none elsewhere the text is "5 pairs changed: 4 buttons retargeted"; with 2 of
    // the pairs elsewhere it ends in "and 2 outside any button". Without any button the middle
    // case avoids speaking of 0 buttons.
    if (done.otherPairs == 0) {
        changed = QStringLiteral("%1 changed: %2 retargeted").arg(pairs, buttons);
    } else if (done.buttons == 0) {
        changed = QStringLiteral("%1 changed, none of them on a button").arg(pairs);
    } else {
        changed = QStringLiteral("%1 changed: %2 retargeted, and %3 outside any button")
                      .arg(pairs, buttons, QString::number(done.otherPairs));
    }
    // The source is passed as %7 but shown right after the old name. The kind is given as Filter
    // whatever was replaced, so for other kinds it depends on `filterSource` being empty that
    // nothing appears there.
    return QStringLiteral("\"%1\"%7 was replaced with \"%2\" in %3: %4 rewritten, %5.\r\n\r\nThe backup made "
                          "before the run lies in:\r\n%6")
        .arg(done.currentName, done.newName,
             CountOf(done.profiles, QStringLiteral("profile"), QStringLiteral("profiles")),
             CountOf(done.files, QStringLiteral("file"), QStringLiteral("files")), changed,
             QDir::toNativeSeparators(done.backupFolder), OnSource(NameKind::Filter, done.filterSource));
}

// The counts come from the rows each rename carries, so they announce what is planned;
// ReplaceDoneMessage later reports what was really changed.
QString FixRenamesConfirmation(const QStringList& profileNames, const std::vector<Rename>& renames) {
    QStringList lines;
    for (const Rename& rename : renames) {
        lines << QStringLiteral("  ") + rename.Shown() + QStringLiteral(": ") + ButtonCountLine(rename.rows);
    }
    QStringList quoted;
    for (const QString& name : profileNames) {
        quoted << u'"' + name + u'"';
    }
    return QStringLiteral("These renames found in OBS Studio will be fixed in one run, in %1: %2\r\n\r\n%3\r\n\r\n"
                          "Ok to continue?")
        .arg(CountOf(profileNames.size(), QStringLiteral("profile"), QStringLiteral("profiles")),
             quoted.join(QStringLiteral(", ")), lines.join(QStringLiteral("\r\n")));
}

QString NowFixingLine(const Rename& rename) {
    return QStringLiteral("Now fixing the ") + rename.Shown() + QStringLiteral(" in the buttons still on the old name");
}

// Speaks of the last analysis because the rows come from there: a profile edited since then may
// hold something else.
QString NothingToFixMessage() {
    return QStringLiteral("No checked rename has a button on its old name, as the profiles were analysed last: "
                          "there is nothing to fix. Nothing was changed.");
}

QString NothingToReplaceMessage(const QString& currentName, NameKind kind) {
    // The two answers differ in what the user can do. For a scene collection the name may sit
    // under pair names that Replace leaves alone; for other kinds the cause may be an unchecked
    // button, so the text speaks of the checks.
    if (kind != NameKind::SceneCollection) {
        return QStringLiteral("No checked button holds the ") + NameKindWord(kind) + QStringLiteral(" \"") +
               currentName +
               QStringLiteral("\" in the profiles as they were analysed last: no button of it is left checked, or "
                              "it has been replaced since. Analyze again to see what the profiles hold "
                              "now.\r\n\r\nNothing was changed.");
    }
    return QStringLiteral("No pair that Replace changes (\"collection\", \"sceneCollection\" or "
                          "\"sceneCollectionName\") holds \"%1\" in the profiles as they were analysed last: the "
                          "name was found only under other pair names, which Replace leaves as they are, or it has "
                          "been replaced since. Analyze again to see what the profiles hold now.\r\n\r\nNothing was "
                          "changed.")
        .arg(currentName);
}

// For a stop after the backup but before the first rewrite: it can say that nothing was changed
// and still has a backup folder to name.
QString ReplaceNotStartedMessage(const QString& currentName, const QString& newName, const QString& why,
                                 const QString& backupFolder) {
    return QStringLiteral("Replacing \"%1\" with \"%2\" could not start: %3\r\n\r\nNothing was changed. The backup "
                          "made before the run lies in:\r\n%4")
        .arg(currentName, newName, why, backupFolder);
}

// The consequence is spelled out because it undoes a finished run: a record left behind makes the
// next start treat the run as cut off and restore the old files. The user needs the record's name
// to prevent that.
QString RunRecordNotRemovedMessage(const QString& recordFile, const QString& why) {
    return QStringLiteral("The record of this run, \"%1\", could not be removed: %2\r\n\r\nAt its next start Quorvel "
                          "takes the run for one that was cut off and puts the profile back from the backup made "
                          "before it.")
        .arg(recordFile, why);
}

// Differs from NothingToReplaceMessage in that the list itself has no checked row, so the remedy
// is to check buttons rather than to analyse again.
QString NoRowCheckedMessage() {
    return QStringLiteral("No button in the list is checked, so \"Replace\" would change nothing.\r\n\r\n"
                          "Check the buttons to change, then press \"Replace\" again.");
}
