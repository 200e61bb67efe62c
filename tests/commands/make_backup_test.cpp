// The dated backup of a profile folder without a window: fake dialogs and hooks, a fixed clock, real
// temporary folders, judged by the bytes of the copy, what lies beside it and what the user was told.

#include "backups_folder.h"
#include "core/backup/backup_catalog.h"
#include "core/backup/backup_folder.h"
#include "core/backup/backup_source.h"
#include "core/backup/make_backup.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "fake_seams.h"
#include "profile_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#ifndef _WIN32
#include "posix_permissions.h"
#endif

namespace {

using test_support::kBackupsFolderName;
using test_support::TreeState;

// Two profiles with nested pages, a picture's bytes (a NUL among them), a hidden file and an empty
// folder: all of it must come back byte for byte.
class MakeBackupTest : public ::testing::Test {
public:
    void SetUp() override {
        tree_.Profile("ProfilesV2/A.sdProfile", R"({"Name":"Alpha","collection":"Old"})",
                      {{"Profiles/P1/manifest.json", R"({"Name":"Page 1"})"},
                       {"Profiles/P1/Images/key.png", QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10)},
                       {".hidden", "kept too"}});
        tree_.Profile("ProfilesV2/B.sdProfile", R"({"Name":"Beta"})");
        ASSERT_TRUE(QDir().mkpath(tree_.Path("ProfilesV2/B.sdProfile/Empty")));
    }

    QString profiles() const { return tree_.Path("ProfilesV2"); }
    QString base() const { return tree_.Path(kBackupsFolderName); }
    QString Stamped(const QString& stamp) const { return QDir::toNativeSeparators(base() + '/' + stamp); }
    std::optional<QString> Make() { return MakeBackup(profiles(), fake_.seams); }
    QStringList BaseEntries() const {
        return QDir(base()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    ProfileTree tree_;
    FakeSeams fake_;
};

TEST_F(MakeBackupTest, CopiesTheFolderByteForByteIntoAFolderNamedByTheClock) {
    const auto original = TreeState(profiles());

    const std::optional<QString> backup = Make();

    ASSERT_TRUE(backup.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
    EXPECT_EQ(*backup, Stamped("01.03.2024_14.05.07"));
    EXPECT_TRUE(TreeState(*backup) == original);
    EXPECT_TRUE(TreeState(profiles()) == original);
    // Whole: its "not whole" note is gone, and the note that says whose backup it is stays beside it.
    EXPECT_EQ(BaseEntries(), (QStringList{"01.03.2024_14.05.07", "01.03.2024_14.05.07.source"}));
    EXPECT_EQ(RecordedSourceOf(*backup), QDir::toNativeSeparators(ResolvedPath(profiles())));
    const std::vector<BackupInfo> listed = ListBackups(profiles(), fake_.clock.date, fake_.clock.time);
    ASSERT_EQ(listed.size(), std::size_t{1});
    EXPECT_FALSE(listed[0].incomplete);
    EXPECT_EQ(listed[0].fileCount, 5);
    // Nothing to tell: the command that asked for it says what comes next.
    EXPECT_TRUE(fake_.dialogs.shown.empty());
    EXPECT_EQ(fake_.hooks.lines,
              (QStringList{"Creating Backup first:", "  Stream Deck profile folder is " + ParentFolder(profiles()),
                           "  Backup folder is " + *backup, "  Backup created"}));
}

// The folder's name is the stamp of the clock's instant in the user's formats; a "/" of the date
// nests folders, and the path comes with the system's delimiters.
TEST_F(MakeBackupTest, TheUsersFormatsNameTheFolder) {
    const struct {
        const char* date;
        const char* time;
        const char* stamp;
    } cases[] = {
        {"dd.MM.yyyy", "HH:mm:ss", "01.03.2024_14.05.07"},
        {"yyyy-MM-dd", "HH:mm", "2024-03-01_14.05"},
        {"M/d/yy", "h:mm:ss", "3/1/24_14.05.07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        fake_.clock.date = c.date;
        fake_.clock.time = c.time;

        const std::optional<QString> backup = Make();

        ASSERT_TRUE(backup.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
        EXPECT_EQ(*backup, Stamped(c.stamp));
        EXPECT_TRUE(TreeState(*backup) == TreeState(profiles()));
    }
}

// Backups made within one stamp (here one minute, with a time format without seconds) each get a
// folder of their own: whatever stands at the stamp's name is passed by, never written into.
TEST_F(MakeBackupTest, NeverWritesIntoWhatStandsAtItsName) {
    fake_.clock.time = "HH:mm";
    const QString stamp = Stamped("01.03.2024_14.05");
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"an earlier backup of the same minute",
         [&] {
             tree_.Write(kBackupsFolderName + "/01.03.2024_14.05/A.sdProfile/manifest.json", R"({"Name":"Earlier"})");
             tree_.Write(kBackupsFolderName + "/01.03.2024_14.05.source", "{}");
         }},
        {"a file", [&] { tree_.Write(kBackupsFolderName + "/01.03.2024_14.05", "not a backup"); }},
#ifndef _WIN32
        {"a link that leads nowhere",
         [&] {
             ASSERT_TRUE(QDir().mkpath(base()));
             ASSERT_TRUE(QFile::link(tree_.Path("nowhere"), stamp));
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(base()).removeRecursively());
        c.arrange();
        const auto before = TreeState(base());

        const std::optional<QString> second = Make();
        const std::optional<QString> third = Make();

        ASSERT_TRUE(second.has_value() && third.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
        EXPECT_EQ(*second, stamp + "_2");
        EXPECT_EQ(*third, stamp + "_3");
        EXPECT_TRUE(TreeState(*second) == TreeState(profiles()));
        EXPECT_TRUE(TreeState(*third) == TreeState(profiles()));
        auto after = TreeState(base());
        std::erase_if(after, [](const auto& entry) { return entry.first.startsWith("01.03.2024_14.05_"); });
        EXPECT_TRUE(after == before);
    }
}

// A folder that cannot be backed up is refused with its message before anything is made.
TEST_F(MakeBackupTest, AFolderThatCannotBeBackedUpIsRefused) {
    for (const QString& folder : {QString(), QStringLiteral("relative/ProfilesV2"), tree_.Path("Missing")}) {
        SCOPED_TRACE(folder.toStdString());
        fake_.dialogs.shown.clear();

        EXPECT_FALSE(MakeBackup(folder, fake_.seams).has_value());

        EXPECT_EQ(fake_.dialogs.messages(), QStringList{BackupFolderProblem(folder)->message});
        EXPECT_TRUE(fake_.hooks.lines.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(base()));
}

#ifndef _WIN32
// The faults below need an ordinary user: root reads and writes whatever the permissions say.
class MakeBackupAsUserTest : public MakeBackupTest {
public:
    void SetUp() override {
        MakeBackupTest::SetUp();
        ASSERT_TRUE(QFile::setPermissions(tree_.Path(), QFileDevice::Permissions(0x7777)));
    }
};

// A file that cannot be read stops the backup half-way: no backup is given, the message names the
// file and where the incomplete copy lies, and its "not whole" note stays, so that it is listed as
// incomplete and never restored.
TEST_F(MakeBackupAsUserTest, AFileThatCannotBeCopiedLeavesNoBackupThatCountsAsWhole) {
    const QString unreadable = tree_.Path("ProfilesV2/A.sdProfile/Profiles/P1/manifest.json");
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    const auto original = TreeState(profiles());
    std::optional<QString> backup;
    {
        test_support::AsNobody nobody;
        if (!nobody.switched() || QFile(unreadable).open(QIODevice::ReadOnly)) {
            GTEST_SKIP() << "cannot act as a user for whom the file is unreadable";
        }
        backup = Make();
    }

    EXPECT_FALSE(backup.has_value());
    const QString folder = Stamped("01.03.2024_14.05.07");
    ASSERT_EQ(fake_.dialogs.messages().size(), 1);
    const QString message = fake_.dialogs.messages().value(0);
    EXPECT_TRUE(message.startsWith("The backup is incomplete: 1 entry of the profile folder could not be copied, so "
                                   "nothing was changed.\r\n\r\nThe incomplete backup lies in:\r\n" +
                                   folder + "\r\n\r\n"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("manifest.json: ")) << message.toStdString();
    // The log names the file and why, as the message does.
    const QString copyFailed = QStringLiteral("  Could not copy ");
    const QStringList failures = fake_.hooks.lines.filter(copyFailed);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(copyFailed + unreadable + ": ")) << failures[0].toStdString();
    EXPECT_TRUE(message.endsWith("\r\n\r\n" + failures[0].mid(copyFailed.size()))) << message.toStdString();
    EXPECT_FALSE(fake_.hooks.lines.contains("  Backup created"));
    EXPECT_TRUE(QFileInfo::exists(IncompleteMarkerOf(folder)));
    const std::vector<BackupInfo> listed = ListBackups(profiles(), fake_.clock.date, fake_.clock.time);
    ASSERT_EQ(listed.size(), std::size_t{1});
    EXPECT_TRUE(listed[0].incomplete);
    EXPECT_TRUE(TreeState(profiles()) == original);
}

// A backups folder where no folder can be made: nothing is made, and the message names the folder
// that could not be created.
TEST_F(MakeBackupAsUserTest, ABackupFolderThatCannotBeCreatedIsNamed) {
    ASSERT_TRUE(QDir().mkpath(base()));
    ASSERT_TRUE(QFile::setPermissions(base(), QFileDevice::Permissions(0x5555)));
    std::optional<QString> backup;
    {
        test_support::AsNobody nobody;
        if (!nobody.switched() || QDir().mkdir(base() + "/probe")) {
            GTEST_SKIP() << "cannot act as a user for whom the folder is read-only";
        }
        backup = Make();
    }

    EXPECT_FALSE(backup.has_value());

    EXPECT_EQ(fake_.dialogs.messages(), QStringList{"The backup folder \"" + Stamped("01.03.2024_14.05.07") +
                                                    "\" could not be created.\r\n\r\nNothing was changed."});
    EXPECT_EQ(fake_.hooks.lines,
              (QStringList{"Creating Backup first:", "  Stream Deck profile folder is " + ParentFolder(profiles())}));
    EXPECT_TRUE(BaseEntries().isEmpty());
}
#endif

} // namespace
