/*
 * Pins the exact wording of the messages a restore can show, from the refusals before it starts to
 * the reports of how it ended. Each row of the table pairs a lambda that builds one message with
 * the literal it must equal, and a single parameterized test runs the lambda and compares. The
 * rows share fixed paths, a sample backup and a failure reason. A change to the words, quotes or
 * line breaks of a message needs the same change in its row.
 */
#include "core/restore/restore_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The profile names reach the confirmation only when folderUnknown is true: it then gains a last
// paragraph that lists them as "(Main, Stream)". With false they are set all the same but must not
// show, which the plain Confirmation row checks.
BackupInfo Backup(bool folderUnknown) {
    BackupInfo backup;
    backup.folder = QStringLiteral("/home/u/Profile backups by Quorvel/2024-05-01_10.00.00");
    backup.name = QStringLiteral("2024-05-01_10.00.00");
    backup.profileNames = {QStringLiteral("Main"), QStringLiteral("Stream")};
    backup.folderUnknown = folderUnknown;
    return backup;
}

// The lambdas in the table use these constants without a capture, as they have static storage
// duration.
const QString kProfiles = QStringLiteral("/home/u/ProfilesV3");
// Dated a month after the backup that Backup returns, so a message that mixed up the backup
// restored from and the one made just before the restore would not match.
const QString kFresh = QStringLiteral("/home/u/Profile backups by Quorvel/2024-06-01_09.00.00");

// The text is a function and not a ready string, so each message is built inside its own test and
// not while the tests are registered. The name becomes part of the test's name, so it must be
// unique in the table and hold only letters, digits and underscores.
struct TextCase {
    const char* name;
    std::function<QString()> text;
    const char* expected;
};

class RestoreTexts : public testing::TestWithParam<TextCase> {};

// Both sides are compared as UTF-8 in std::string, which GoogleTest prints readably when they
// differ.
TEST_P(RestoreTexts, SaysExactlyThis) {
    EXPECT_EQ(GetParam().text().toStdString(), std::string(GetParam().expected));
}

// A reason that holds "%2" must stay as it is: every text fills its places in one pass.
const QString kPercentReason = QStringLiteral("disk full (%2 left)");

// Adjacent literals join into one string, so only a written \r\n breaks a line of the message;
// where a source line ends means nothing. In the first row the path gets a line of its own, then
// comes an empty line, then the last sentence.
INSTANTIATE_TEST_SUITE_P(
    EveryText, RestoreTexts,
    testing::Values(
        TextCase{"NoBackups", [] { return NoBackupsMessage(kProfiles, QStringLiteral("/home/u/B")); },
                 "There are no backups by Quorvel of the profile folder \"/home/u/ProfilesV3\". They would be "
                 "in:\r\n/home/u/B\r\n\r\nNothing was changed."},
        TextCase{"Incomplete", [] { return BackupRefusedMessage(QStringLiteral("/b/x"), IncompleteBackupReason()); },
                 "The backup \"/b/x\" cannot be restored: the backup run that made it did not finish, so it does "
                 "not hold the whole profile folder\r\n\r\nNothing was changed."},
        TextCase{"NoProfile", [] { return BackupRefusedMessage(QStringLiteral("/b/x"), NoProfileInBackupReason()); },
                 "The backup \"/b/x\" cannot be restored: it holds no Stream Deck profile\r\n\r\nNothing was "
                 "changed."},
        TextCase{"Unsafe",
                 [] {
                     // Two entries go in and come out one per line, with no line break after the
                     // last.
                     return UnsafeProfileFolderMessage(kProfiles, {QStringLiteral("a -> /x"), QStringLiteral("b")});
                 },
                 "The profile folder \"/home/u/ProfilesV3\" cannot be restored safely, so nothing was changed. It "
                 "holds links or names that Quorvel cannot read back:\r\n\r\na -> /x\r\nb"},
        TextCase{"Confirmation", [] { return RestoreConfirmation(kProfiles, Backup(false)); },
                 "Restore the profile folder \"/home/u/ProfilesV3\" from the backup made 2024-05-01_10.00.00?\r\n\r\n"
                 "Every file in it becomes what the backup holds, and what the backup lacks is removed. A backup of "
                 "the folder as it is now is made first."},
        TextCase{"ConfirmationOfUnknownFolder", [] { return RestoreConfirmation(kProfiles, Backup(true)); },
                 "Restore the profile folder \"/home/u/ProfilesV3\" from the backup made 2024-05-01_10.00.00?\r\n\r\n"
                 "Every file in it becomes what the backup holds, and what the backup lacks is removed. A backup of "
                 "the folder as it is now is made first.\r\n\r\nThis backup does not record which profile folder it "
                 "was copied from, so it may be a backup of another folder beside this one. Restore it only if its "
                 "profiles (Main, Stream) belong in this folder."},
        TextCase{"Unreadable", [] { return ProfileFolderUnreadableMessage(kProfiles, kPercentReason, kFresh); },
                 "The profile folder \"/home/u/ProfilesV3\" cannot be read whole: disk full (%2 left)\r\n\r\nNothing "
                 "was changed. A backup of it is in:\r\n/home/u/Profile backups by Quorvel/2024-06-01_09.00.00"},
        TextCase{"PutBack", [] { return RestorePutBackMessage(kPercentReason, kFresh); },
                 "The restore failed: disk full (%2 left)\r\n\r\nNothing was changed: the profile folder was put "
                 "back as it was. A backup of it is in:\r\n/home/u/Profile backups by Quorvel/2024-06-01_09.00.00"},
        TextCase{"NotPutBack",
                 [] { return RestoreNotPutBackMessage(kPercentReason, QStringLiteral("access denied"), kFresh); },
                 "The restore failed: disk full (%2 left)\r\n\r\nThe profile folder could not be put back as it was "
                 "(access denied), so it is now partly restored. Everything it held before the restore is in the "
                 "backup:\r\n/home/u/Profile backups by Quorvel/2024-06-01_09.00.00\r\n\r\nClose the Stream Deck "
                 "application if it runs, then copy that backup's contents over the profile folder."},
        TextCase{"RecordNotRemoved",
                 [] {
                     // This text names both backups: the one of 2024-05-01 that the folder now
                     // matches, and the one of 2024-06-01 that the next start would put back.
                     // Swapped, they would tell the user the opposite of what happens.
                     return RestoreRecordNotRemovedMessage(kProfiles, Backup(false), QStringLiteral("/r/run.txt"),
                                                           kPercentReason, kFresh);
                 },
                 "The profile folder \"/home/u/ProfilesV3\" now holds what the backup made 2024-05-01_10.00.00 "
                 "holds, but the record of this run, \"/r/run.txt\", could not be removed: disk full (%2 left)"
                 "\r\n\r\nAt its next start Quorvel takes the run for one that was cut off and puts the folder back "
                 "from the backup:\r\n/home/u/Profile backups by Quorvel/2024-06-01_09.00.00"},
        TextCase{"Done", [] { return RestoreDoneMessage(kProfiles, Backup(false), kFresh); },
                 "The profile folder \"/home/u/ProfilesV3\" now holds what the backup made 2024-05-01_10.00.00 "
                 "holds.\r\n\r\nThe folder as it was before is in the backup:\r\n/home/u/Profile backups by "
                 "Quorvel/2024-06-01_09.00.00"}),
    [](const testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

} // namespace
