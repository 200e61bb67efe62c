// Profile and backup paths from their text, and the checks on the profile folder on a real disk.

#include "backups_folder.h"
#include "core/backup/backup_folder.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "platform/error.h"

#include "temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#ifndef _WIN32
#include "posix_permissions.h"
#endif

namespace {

using test_support::kBackupsFolderName;

// The two functions differ in how they take a trailing delimiter. A manifest path is cut after its
// last delimiter, while a profile folder first loses one trailing delimiter, so
// "/home/u/ProfilesV2/" stays whole as the one and becomes "/home/u/" as the other.
TEST(ProfilePaths, TopFolderParentAndBackupBase) {
    const struct {
        QString path;
        QString topFolder;    // as a manifest path
        // Keeps its trailing delimiter, because the backup folder's name is appended directly to
        // it. Empty when the path has no folder part, and the backup base is then the bare name.
        QString parentFolder; // as a profile folder
    } cases[] = {
#ifdef _WIN32
        {"C:\\Users\\u\\ProfilesV2\\A.sdProfile\\manifest.json", "C:\\Users\\u\\ProfilesV2\\A.sdProfile\\",
         "C:\\Users\\u\\ProfilesV2\\A.sdProfile\\"},
        {"C:\\Users\\u\\ProfilesV2", "C:\\Users\\u\\", "C:\\Users\\u\\"},
        {"C:\\Users\\u\\ProfilesV2\\", "C:\\Users\\u\\ProfilesV2\\", "C:\\Users\\u\\"},
        {"C:manifest.json", "C:", ""},
        {"C:/Users/u/ProfilesV2", "C:/Users/u/", "C:/Users/u/"},
#else
        {"/home/u/ProfilesV2/A.sdProfile/manifest.json", "/home/u/ProfilesV2/A.sdProfile/",
         "/home/u/ProfilesV2/A.sdProfile/"},
        {"/home/u/ProfilesV2", "/home/u/", "/home/u/"},
        // One trailing delimiter is no folder of its own; a second one is (BackupFolderProblem refuses it).
        {"/home/u/ProfilesV2/", "/home/u/ProfilesV2/", "/home/u/"},
        {"/home/u/ProfilesV2//", "/home/u/ProfilesV2//", "/home/u/ProfilesV2/"},
        // A backslash or a colon is part of a name here.
        {"/home/u/a\\b:c/manifest.json", "/home/u/a\\b:c/", "/home/u/a\\b:c/"},
        {"manifest.json", "", ""},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(TopFolderOfManifest(c.path), c.topFolder);
        EXPECT_EQ(ParentFolder(c.path), c.parentFolder);
        EXPECT_EQ(BackupBaseFolder(c.path), c.parentFolder + kBackupsFolderName);
    }
}

// The length covers the delimiter that ends the root: "C:\" is 3, and "\\server\share\" is 2 + 6 +
// 1 + 5 + 1 = 15. A path that is not full gives 0, also "C:Users", which depends on the drive's
// current folder.
TEST(ProfilePaths, RootLength) {
    const struct {
        QString path;
        // Can be one more than the path's own length: "\\server\share" has 14 characters and still
        // gives 15, as if the closing delimiter were there. Code that cuts or indexes by this
        // number has to allow for that.
        qsizetype root;
    } cases[] = {
#ifdef _WIN32
        {"C:\\Users", 3},          {"c:/Users", 3},     {"\\\\server\\share\\folder", 15},
        {"\\\\server\\share", 15}, {"\\\\?\\C:\\x", 7}, {"\\\\?\\UNC\\srv\\sh\\x", 15},
        {"Users\\u", 0},           {"C:Users", 0},      {"", 0},
#else
        {"/home/u", 1}, {"/", 1}, {"home/u", 0}, {"", 0}, {"\\\\server\\share", 0},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(RootLength(c.path), c.root);
    }
}

TEST(ProfilePaths, BackupStampInTheUsersFormats) {
    // Day, month, minute and second are below ten, so padding shows: "dd.MM" gives 03.04 where
    // "M/d" gives 4/3.
    const QDateTime at(QDate(2023, 4, 3), QTime(14, 5, 9));
    const struct {
        QString date, time, stamp;
    } cases[] = {
        {"dd.MM.yyyy", "HH:mm:ss", "03.04.2023_14.05.09"},
        {"M/d/yyyy", "H:mm:ss", "4/3/2023_14.05.09"},      // "/" stays: it nests folders
        {"yyyy-MM-dd", "HH-mm-ss", "2023-04-03_14-05-09"}, // no ":" to replace
        {"dd:MM", "HH::mm", "03:04_14..05"},               // only the time's ":" are replaced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp.toStdString());
        // Date and time are formatted apart and joined by "_", which is why a ":" in the date can
        // stay while those in the time become ".".
        EXPECT_EQ(BackupStamp(at, c.date, c.time), c.stamp);
    }
}

// Two conditions have to hold together: every file lies below the top folder of one of the
// manifests, and every manifest is itself among the files. The last two rows each break one of
// them: a profile without its files, then files without their profile.
TEST(ProfilePaths, FileListBelongsToProfile) {
#ifdef _WIN32
    const QString top = "C:\\P\\A.sdProfile\\";
#else
    const QString top = "/p/A.sdProfile/";
#endif
    const QString manifest = top + "manifest.json";
    // Takes off the final delimiter, adds "2" and puts the delimiter back: "/p/A.sdProfile/"
    // becomes "/p/A.sdProfile2/". A prefix test that left out the delimiter would take its files
    // for those of A.sdProfile.
    const QString sibling = top.left(top.size() - 1) + "2" + top.back(); // "A.sdProfile2", same prefix
    const QString other = sibling + "manifest.json";
    const struct {
        const char* name;
        QStringList manifests;
        QStringList files;
        bool belongs;
    } cases[] = {
        {"manifest and files below it", {manifest}, {top + "x/a.json", manifest}, true},
        {"manifest alone", {manifest}, {manifest}, true},
        {"no manifest", {manifest}, {top + "a.json"}, false},
        {"empty list", {manifest}, {}, false},
        {"a file of a folder whose name starts alike",
         {
             manifest,
         },
         {manifest, sibling + "a.json"},
         false},
        {"another profile's manifest", {manifest}, {other}, false},
        {"two profiles, each with its files",
         {manifest, other},
         {top + "a.json", manifest, sibling + "b.json", other},
         true},
        {"two profiles, one analysed", {manifest, other}, {top + "a.json", manifest}, false},
        {"one profile, two analysed", {manifest}, {manifest, other}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsFileListOf(c.manifests, c.files), c.belongs);
    }
}

// Paths are compared by whole folder names after "." and ".." and doubled delimiters are worked
// out: "/a/b/../c/x" is really "/a/c/x" and so outside "/a/b", and "/a/bc" is not inside "/a/b".
// The root "/" already ends in a delimiter, so adding another before comparing would lose "/x". On
// Windows case and the kind of delimiter do not count; elsewhere case does.
TEST(ProfilePaths, SameOrInsideFolder) {
    const struct {
        QString path, folder;
        bool inside;
    } cases[] = {
        {"/a/b", "/a/b", true},          {"/a/b/c.json", "/a/b", true},
        {"/a/b/c", "/a/b/", true},       {"/a/bc/d", "/a/b", false},
        {"/a", "/a/b", false},           {"/a/b/../c/x", "/a/b", false},
        {"/a/./b//x", "/a/b", true},     {"/x", "/", true},
#ifdef _WIN32
        {"C:\\A\\B\\x", "c:/a/b", true},
#else
        {"/A/B/x", "/a/b", false},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.path + " in " + c.folder).toStdString());
        EXPECT_EQ(IsSameOrInsideFolder(c.path, c.folder), c.inside);
    }
}

TEST(ProfilePaths, PathInBackupKeepsTheRelativePlace) {
    // What follows the profile folder, here "A/x/a.json", is put below the stamp's folder.
    EXPECT_EQ(PathInBackup("/p/Profiles/A/x/a.json", "/p/Profiles", "/p/" + kBackupsFolderName + "/s"),
              QDir::toNativeSeparators("/p/" + kBackupsFolderName + "/s/A/x/a.json"));
    // A trailing delimiter on the profile folder must neither double one in the result nor cost a
    // character of the relative part.
    EXPECT_EQ(PathInBackup("/p/Profiles/A/a.json", "/p/Profiles/", "/b/s"), QDir::toNativeSeparators("/b/s/A/a.json"));
}

// Gives each test a fresh folder holding ProfilesV2/A.sdProfile. The backup base belongs beside
// ProfilesV2, directly in root_, and is not created here, so tests that need it make it
// themselves.
class ProfileFolderChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // Links in the temporary folder's own path are resolved first, as on macOS, where it is
        // reached through one. Otherwise the paths the checks resolve would differ in text from
        // those the tests build from root_.
        root_ = QDir(QString::fromStdU16String(temp_.text())).canonicalPath();
        profiles_ = root_ + "/ProfilesV2";
        // A fatal failure in SetUp keeps the test's body from running. Only the folder is made;
        // A.sdProfile holds no manifest.json.
        ASSERT_TRUE(QDir().mkpath(profiles_ + "/A.sdProfile"));
    }
    test_support::TempFolder temp_;
    QString root_;
    QString profiles_;
};

// The text of the path is judged as it was given: the rows with "." and ".." lead to folders that
// exist, and are refused all the same.
TEST_F(ProfileFolderChecks, BackupFolderProblemNamesWhy) {
    const struct {
        QString folder;
        QString reason; // a piece of the message; empty for no problem
    } cases[] = {
        {profiles_, ""},
        {profiles_ + "/", ""},
        {"", "the profile folder field is empty"},
        {"   ", "the profile folder field is empty"},
        {"ProfilesV2", "it is not a full path"},
#ifdef _WIN32
        {"C:\\", "it is the root of a drive or of the file system"},
#else
        {"/", "it is the root of a drive or of the file system"},
#endif
        {profiles_ + "//", "it ends in more than one path delimiter"},
        {root_ + "/./ProfilesV2", "it holds the folder name \".\""},
        {profiles_ + "/A.sdProfile/..", "it holds the folder name \"..\""},
        {root_ + "/missing", "The specified path was not found\r\n[" + root_ + "/missing]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const std::optional<Problem> problem = BackupFolderProblem(c.folder);
        if (c.reason.isEmpty()) {
            // The message is evaluated only when the expectation fails, that is, when there is a
            // problem to dereference.
            EXPECT_FALSE(problem.has_value()) << problem->message.toStdString();
        } else {
            ASSERT_TRUE(problem.has_value());
            EXPECT_TRUE(problem->message.contains(c.reason)) << problem->message.toStdString();
            EXPECT_TRUE(problem->message.endsWith("Nothing was changed.")) << problem->message.toStdString();
        }
    }
}

#ifndef _WIN32
// A base folder that is a link into the profile folder would put the backup inside what it copies.
TEST_F(ProfileFolderChecks, BackupBaseLinkedIntoTheProfileFolderIsRefused) {
    // QFile::link takes the target first and the link's name second. The link sits exactly where
    // BackupBaseFolder puts the base for profiles_, and leads into A.sdProfile.
    ASSERT_TRUE(QFile::link(profiles_ + "/A.sdProfile", root_ + "/" + kBackupsFolderName));
    const std::optional<Problem> problem = BackupFolderProblem(profiles_);
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->message.contains("its backup folder would lie inside it"));
}

TEST_F(ProfileFolderChecks, LinkInsideTheProfileIsNamed) {
    // The target is root_, which holds the profile itself, so following the link would lead back
    // round to A.sdProfile.
    ASSERT_TRUE(QFile::link(root_, profiles_ + "/A.sdProfile/elsewhere"));
    RunFolders folders;
    const std::optional<Problem> problem =
        LinkProblem(profiles_, profiles_ + "/A.sdProfile/manifest.json", "A", folders);
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->message.contains(profiles_ + "/A.sdProfile/elsewhere (a link)"))
        << problem->message.toStdString();
    EXPECT_TRUE(problem->message.startsWith("The profile \"A\" cannot be changed safely"))
        << problem->message.toStdString();
}

TEST_F(ProfileFolderChecks, ProfileFolderReachedThroughALinkIsResolved) {
    ASSERT_TRUE(QFile::link(profiles_, root_ + "/linked"));
    RunFolders folders;
    // A link above the profile is accepted, unlike one inside it in the test before.
    EXPECT_FALSE(LinkProblem(root_ + "/linked", root_ + "/linked/A.sdProfile/manifest.json", "A", folders));
    // The two fields differ on purpose: the profile folder comes out with its links resolved,
    // while the top folder keeps the path as given and only loses its trailing delimiter.
    EXPECT_EQ(folders.profileFolder, profiles_);
    EXPECT_EQ(folders.topFolder, root_ + "/linked/A.sdProfile");
}
#endif

// A stamp that is taken gets a counter, so no backup writes into another; the path comes with the
// system's delimiters, also where the date format gave "/".
TEST_F(ProfileFolderChecks, BackupFolderNeverReused) {
    const QString stamp = QDir::toNativeSeparators(root_ + "/" + kBackupsFolderName + "/03.04.2023/14.05.09");
    // Claiming creates the folder, the date's folder above it included, and that is how the next
    // claim finds the stamp taken. This call is given "/" throughout and the next two the system's
    // delimiters, so on Windows both spellings must be seen as one folder.
    const QString first = ClaimBackupFolder(root_ + "/" + kBackupsFolderName + "/03.04.2023/14.05.09");
    const QString second = ClaimBackupFolder(stamp);
    const QString third = ClaimBackupFolder(stamp);
    EXPECT_EQ(first, stamp);
    // The counter starts at 2, for the second backup with this stamp.
    EXPECT_EQ(second, stamp + "_2");
    EXPECT_EQ(third, stamp + "_3");
    EXPECT_TRUE(QDir(first).exists() && QDir(second).exists() && QDir(third).exists());
}

#ifndef _WIN32
TEST_F(ProfileFolderChecks, BackupFolderThatCannotBeCreatedIsReported) {
    const QString base = root_ + "/" + kBackupsFolderName;
    ASSERT_TRUE(QDir().mkpath(base));
    // The owner may list and enter the base but not write to it, so no folder can be made inside.
    // This has to follow mkpath, and both permission changes have to come before the switch to
    // nobody, who does not own these folders.
    ASSERT_TRUE(QFile::setPermissions(base, QFile::ReadOwner | QFile::ExeOwner));
    // Root makes folders anywhere: the claim is made as nobody, for whom the root is open.
    ASSERT_TRUE(QFile::setPermissions(root_, QFileDevice::Permissions(0x7755)));
    test_support::AsNobody nobody;
    // Trying to make a folder tells more than the user's id would: where it succeeds, the
    // permissions do not bind this process and the claim below would not fail.
    if (QDir().mkdir(base + "/probe")) {
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    // Stays empty if nothing is thrown, so the comparison below also fails when the claim
    // succeeds.
    QString message;
    try {
        ClaimBackupFolder(base + "/stamp");
    } catch (const platform::Error& error) {
        message = QString::fromStdU16String(error.message());
    }
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(message, "The backup folder \"" + base + "/stamp\" could not be created.\r\n\r\nNothing was changed.");
    EXPECT_FALSE(QFileInfo::exists(base + "/stamp"));
}
#endif

} // namespace
