// The list of backups: reading a backup's time back from its dated name, and finding the backups
// however the date nests them.

#include "backups_folder.h"
#include "core/backup/backup_catalog.h"
#include "core/profile_paths.h"
#include "core/recovery/recovery.h"
#include "profile_tree.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using test_support::kBackupsFolderName;

TEST(BackupCatalog, StampTimeReadsBackWhatBackupStampWrote) {
    const QDateTime at(QDate(2023, 4, 3), QTime(14, 5, 9));
    const struct {
        QString date, time;
    } formats[] = {
        {"dd.MM.yyyy", "HH:mm:ss"},
        {"M/d/yyyy", "h:mm:ss AP"}, // nested folders, twelve-hour clock
        {"M/d/yy", "H:mm:ss"},      // a two-digit year is this century's
        {"yyyy-MM-dd", "HH-mm-ss"},
    };
    for (const auto& f : formats) {
        const QString stamp = BackupStamp(at, f.date, f.time);
        SCOPED_TRACE(stamp.toStdString());
        EXPECT_EQ(StampTime(stamp, f.date, f.time), at);
    }
}

TEST(BackupCatalog, StampTimeRefusesWhatIsNoStamp) {
    for (const QString text : {"", "notes", "01.03.2024_14.05.07_2", "01.03.2024", "32.01.2024_10.00.00"}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StampTime(text, "dd.MM.yyyy", "HH:mm:ss"), std::nullopt);
    }
}

// A date format with "/" nests each backup two folders down; a folder without a profile is no
// backup, and one whose name is no stamp sorts by its own time: made just now, it comes first.
TEST(BackupCatalog, ListsNestedBackupsNewestFirst) {
    ProfileTree tree;
    const QString base = kBackupsFolderName + "/";
    const QByteArray manifest = R"({"Name":"Alpha"})";
    tree.Profile(base + "12/31/23_11.59.59 PM/A.sdProfile", manifest);
    tree.Profile(base + "3/1/24_2.05.07 PM/A.sdProfile", manifest, {{"Profiles/P1/manifest.json", "{}"}});
    tree.Profile(base + "3/1/24_2.05.07 PM_2/B.sdProfile", R"({"Name":"Beta"})");
    tree.Profile(base + "copied by hand/A.sdProfile", manifest);
    tree.Write(base + "3/notes/readme.txt", "no backup");
    tree.Write("ProfilesV2/A.sdProfile/manifest.json", manifest);

    const std::vector<BackupInfo> backups = ListBackups(tree.Path("ProfilesV2"), "M/d/yy", "h:mm:ss AP");
    QStringList names;
    for (const BackupInfo& backup : backups) {
        names << backup.name;
    }
    EXPECT_EQ(names,
              (QStringList{"copied by hand", "3/1/24_2.05.07 PM_2", "3/1/24_2.05.07 PM", "12/31/23_11.59.59 PM"}));
    ASSERT_EQ(backups.size(), 4u);
    EXPECT_EQ(backups[1].profileNames, QStringList{"Beta"});
    EXPECT_EQ(backups[2].fileCount, 2);
    EXPECT_EQ(backups[2].made, QDateTime(QDate(2024, 3, 1), QTime(14, 5, 7)));
    EXPECT_EQ(backups[2].folder, tree.Path(base + "3/1/24_2.05.07 PM"));
    EXPECT_FALSE(backups[2].incomplete);
}

// A copy cut off before its first profile's manifest (a V3 profile's pages come first) is still a
// backup, marked incomplete; nothing inside a copy is offered as a backup or taken for a run record,
// whatever its name.
TEST(BackupCatalog, ACopyIsOneBackupWhateverItHoldsSoFar) {
    ProfileTree tree;
    const QString base = kBackupsFolderName + "/";
    const QString cutOff = base + "01.03.2024_14.05.07";
    tree.Write(cutOff + ".incomplete", "not whole");
    tree.Write(cutOff + ".source", "{}");
    tree.Write(cutOff + "/A.sdProfile/Profiles/P1/manifest.json", R"({"Name":"Page"})");
    const QString whole = base + "02.03.2024_10.00.00";
    tree.Profile(whole + "/B.sdProfile", R"({"Name":"Beta"})",
                 {{"Profiles/P1/manifest.json", R"({"Name":"Page"})"}, {"Profiles/P1/old.run", "not a record"}});
    tree.Write(whole + "/stray.run", "not a record");
    tree.Write("ProfilesV2/B.sdProfile/manifest.json", R"({"Name":"Beta"})");

    const std::vector<BackupInfo> backups = ListBackups(tree.Path("ProfilesV2"), "dd.MM.yyyy", "HH:mm:ss");
    QStringList rows;
    for (const BackupInfo& backup : backups) {
        rows << BackupRowTexts(backup).join(" | ");
    }
    EXPECT_EQ(rows.join("\n").toStdString(),
              QStringList({"02.03.2024_10.00.00 (folder unknown) | 4 | Beta",
                           "01.03.2024_14.05.07 (incomplete) (folder unknown) | 1 | (no profile)"})
                  .join("\n")
                  .toStdString());
    EXPECT_EQ(FindRunRecords(tree.Path(kBackupsFolderName)), QStringList());
    EXPECT_EQ(FindIncompleteBackups(tree.Path(kBackupsFolderName)),
              QStringList{QDir::toNativeSeparators(tree.Path(cutOff))});
}

} // namespace
