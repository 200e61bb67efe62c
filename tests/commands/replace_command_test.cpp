// The Replace command without a window: fake dialogs and hooks, real temporary folders, judged by
// the files' bytes and what the user was told.

#include "backups_folder.h"
#include "core/analysis/analysis_command.h"
#include "core/analysis/profile_analysis.h"
#include "core/backup/backups_lock.h"
#include "core/locations.h"
#include "core/profile_paths.h"
#include "core/recovery/recovery.h"
#include "core/replace/replace_checks.h"
#include "core/replace/replace_command.h"
#include "core/replace/replace_texts.h"
#include "core/stream_deck/stream_deck_texts.h"
#include "fake_seams.h"
#include "obs_collection_file.h"
#include "profile_tree.h"
#include "recording_hooks.h"
#include "user_home.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

using test_support::kBackupsFolderName;
using test_support::TreeState;

QByteArray Manifest(const QString& name, const QString& collection) {
    return QStringLiteral(R"({"Name":"%1","Actions":{"0,0":{"Settings":{"collection":"%2"}}}})")
        .arg(name, collection)
        .toUtf8();
}

// One profile "Alpha" with a page, both naming "Old"; the request and the button list of "Old"
// as the window builds them after an analysis.
class ReplaceCommandTest : public ::testing::Test {
public:
    void SetUp() override {
        manifest_ = tree_.Profile("ProfilesV2/A.sdProfile", Manifest("Alpha", "Old"),
                                  {{"Profiles/P1/manifest.json", Manifest("Page 1", "Old")}});
        request_.currentName = QStringLiteral("Old");
        request_.newName = QStringLiteral("New");
        request_.profileNames = QStringList{QStringLiteral("Alpha")};
        request_.manifestPaths = QStringList{manifest_};
        request_.profileFolder = profiles();
        RecordingHooks hooks;
        Analysis analysis;
        AnalysisCommand(hooks).Run(
            {.profiles = {{"Alpha", manifest_}}, .kind = NameKind::SceneCollection, .obsCollection = {}}, analysis);
        request_.files = analysis.files;
        changing_ = analysis.RowsFor({.name = "Old", .filterSource = {}, .streamlabsId = false});
    }

    QString profiles() const { return tree_.Path("ProfilesV2"); }
    QString base() const { return tree_.Path(kBackupsFolderName); }
    void CreateObsCollection(const QString& name) const {
        const QString file = test_support::ObsCollectionFile(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(test_support::WriteBytes(file, "{}"));
    }
    // The confirmation's count, from the button list's rows.
    QString WhatChanges() const { return ButtonCountLine(changing_) + " will change."; }
    std::optional<ReplaceDone> Run() { return ReplaceCommand(fake_.seams).Run(request_, changing_); }

    ProfileTree tree_;
    TestUserHome home_; // OBS Studio's collections are looked for in the test's own home
    FakeSeams fake_;
    QString manifest_;
    ReplaceRequest request_;
    ButtonRows changing_;
};

TEST_F(ReplaceCommandTest, RewritesEveryFileBehindABackupAndSaysWhatChanged) {
    CreateObsCollection("New");
    const auto original = TreeState(profiles());

    const std::optional<ReplaceDone> done = Run();

    ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
    EXPECT_EQ(done->files, 2);
    EXPECT_EQ(done->pairs, 2);
    EXPECT_EQ(done->profiles, 1);
    const QString backup = done->backupFolder;
    EXPECT_EQ(QDir::fromNativeSeparators(backup), QDir::fromNativeSeparators(base()) + "/01.03.2024_14.05.07");
    // The backup holds the folder as it was; the folder holds the new name everywhere, and the run's
    // record is gone.
    EXPECT_TRUE(TreeState(backup) == original);
    for (const auto& [file, bytes] : TreeState(profiles())) {
        EXPECT_FALSE(bytes.contains("\"Old\"")) << file.toStdString();
    }
    EXPECT_TRUE(TreeState(profiles()).at("A.sdProfile/manifest.json").contains("\"New\""));
    EXPECT_TRUE(FindRunRecords(base()).isEmpty());
    // The note and the confirmation were all the user saw: the end's message is the window's.
    ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{2});
    EXPECT_EQ(fake_.dialogs.shown[0].text, BackupNote(profiles()));
    EXPECT_EQ(fake_.dialogs.shown[1].text, ReplaceConfirmation("Alpha", "Old", "New", WhatChanges()));
    // The views show the last object file before and after; the log frames the rewrite.
    EXPECT_TRUE(fake_.hooks.before.contains("\"Old\""));
    EXPECT_TRUE(fake_.hooks.after.contains("\"New\""));
    EXPECT_FALSE(fake_.hooks.after.contains("\"Old\""));
    EXPECT_TRUE(fake_.hooks.lines.contains(NowReplacingLine("Old", "New")));
    EXPECT_EQ(fake_.hooks.lines.value(fake_.hooks.lines.size() - 2), "Replace was successful");
    EXPECT_EQ(fake_.locks.Open(), std::size_t{0}); // the lock is let go at the end
}

// Every way the command stops before its backup: one message or question as the last thing shown,
// no value, the profile folder as it was and no backup.
TEST_F(ReplaceCommandTest, StopsBeforeTheBackupChangingNothing) {
    struct Case {
        const char* name;
        std::function<void(ReplaceCommandTest&)> arrange;
        std::function<QString(const ReplaceCommandTest&)> lastShown;
    };
    const std::vector<Case> cases = {
        {"no at the confirmation", [](ReplaceCommandTest& t) { t.fake_.dialogs.answers = {false}; },
         [](const ReplaceCommandTest& t) { return ReplaceConfirmation("Alpha", "Old", "New", t.WhatChanges()); }},
        {"no at the missing collection's warning",
         [](ReplaceCommandTest& t) {
             QFile::remove(test_support::ObsCollectionFile("New"));
             t.fake_.dialogs.answers = {false};
         },
         [](const ReplaceCommandTest&) {
             return MissingSceneCollectionWarning("New", locations::ObsSceneCollectionFolder());
         }},
        {"the same name twice", [](ReplaceCommandTest& t) { t.request_.newName = "Old"; },
         [](const ReplaceCommandTest&) {
             return QStringLiteral("You chose the same scene collection name - nothing to change");
         }},
        {"no pair that Replace changes holds the name", [](ReplaceCommandTest& t) { t.changing_ = {}; },
         [](const ReplaceCommandTest&) { return NothingToReplaceMessage("Old"); }},
        {"the Stream Deck application runs and stays",
         [](ReplaceCommandTest& t) {
             t.fake_.app->running = true;
             t.fake_.dialogs.answers = {false};
         },
         [](const ReplaceCommandTest&) { return StreamDeckStillRunningMessage("Then press \"Replace\" again."); }},
        {"the Stream Deck application runs and cannot be asked to quit",
         [](ReplaceCommandTest& t) {
             t.fake_.app->running = true;
             t.fake_.app->requestFails = true;
         },
         [](const ReplaceCommandTest&) {
             return StreamDeckNotAskedMessage("the request could not be made", "Then press \"Replace\" again.");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateObsCollection("New");
        fake_.dialogs.shown.clear();
        const ReplaceRequest request = request_;
        const ButtonRows changing = changing_;
        c.arrange(*this);
        const auto before = TreeState(profiles());

        EXPECT_FALSE(Run().has_value());

        ASSERT_FALSE(fake_.dialogs.shown.empty());
        EXPECT_EQ(fake_.dialogs.shown.back().text, c.lastShown(*this));
        EXPECT_TRUE(TreeState(profiles()) == before);
        EXPECT_FALSE(QFileInfo::exists(base())) << "a backup was made";
        request_ = request;
        changing_ = changing;
        fake_.app->running = false;
        fake_.app->requestFails = false;
        fake_.dialogs.answers.clear();
    }
}

// OBS Studio makes a collection's file name from its name (blanks made "_", other characters
// dropped; a clash numbered): the warning goes by the names inside the files, whatever the files are
// called. No to every question ends the run at the warning, or at the confirmation without one.
TEST_F(ReplaceCommandTest, WarnsAboutANewCollectionThatNoFileHolds) {
    const QString folder = locations::ObsSceneCollectionFolder();
    const auto write = [&folder](const QString& fileName, const QByteArray& content) {
        ASSERT_TRUE(test_support::WriteBytes(folder + "/" + fileName, content));
    };
    write("Live__AB.json", "{\n    \"name\": \"Live - A/B\",\n    \"sources\": []\n}");
    write("Live__AB2.json", R"({"name":"Live  AB","sources":[]})");
    write("mbp_streaming.json", R"({"current_scene":"Live","name":"MBP Streaming","sources":[]})");
    write("src_Wolfathon__Live.json", "{\"name\":\"[src] Wolfathon \xC2\xB7 Live\"}");
    const struct {
        const char* newName;
        bool warned;
    } cases[] = {
        {"Live - A/B", false},
        {"Live  AB", false},
        {"MBP Streaming", false},
        {"[src] Wolfathon \xC2\xB7 Live", false},
        // A file's name is no collection's, and OBS Studio finds a collection by its exact name.
        {"Live__AB", true},
        {"mbp_streaming", true},
        {"MBP-Streaming", true},
        {"mbp streaming", true},
        {"Live - A", true},
    };
    const auto before = TreeState(profiles());
    for (const auto& c : cases) {
        const QString newName = QString::fromUtf8(c.newName);
        SCOPED_TRACE(c.newName);
        request_.newName = newName;
        fake_.dialogs.shown.clear();
        fake_.dialogs.answers = {false};

        EXPECT_FALSE(Run().has_value());

        ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{2});
        EXPECT_EQ(fake_.dialogs.shown[1].kind,
                  c.warned ? TestDialogs::Shown::Warning : TestDialogs::Shown::Confirmation);
        if (c.warned) {
            EXPECT_EQ(fake_.dialogs.shown[1].text, "The following OBS scene does not exist: \r\n\r\n\"" + newName +
                                                       "\" (none of the scene collection files in " +
                                                       QDir::toNativeSeparators(folder) +
                                                       " holds it)\r\n\r\nOk to continue?");
        }
        EXPECT_TRUE(TreeState(profiles()) == before);
    }
    // Yes at the warning goes on to the confirmation and the run.
    request_.newName = "Live__AB";
    fake_.dialogs.shown.clear();
    ASSERT_TRUE(Run().has_value()) << fake_.dialogs.messages().join("\n").toStdString();
    ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{3});
    EXPECT_EQ(fake_.dialogs.shown[1].kind, TestDialogs::Shown::Warning);
    EXPECT_EQ(fake_.dialogs.shown[2].text, ReplaceConfirmation("Alpha", "Old", "Live__AB", WhatChanges()));
    EXPECT_TRUE(TreeState(profiles()).at("A.sdProfile/manifest.json").contains("\"Live__AB\""));
}

// Another window changes these profiles: refused with its message, nothing asked or changed.
TEST_F(ReplaceCommandTest, RefusedWhileAnotherWindowHoldsTheLock) {
    CreateObsCollection("New");
    BackupsLocks otherWindow;
    const BackupsLocks::Scope held(otherWindow, profiles());
    ASSERT_TRUE(held.held());
    const auto before = TreeState(profiles());

    EXPECT_FALSE(Run().has_value());

    ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{1});
    EXPECT_TRUE(fake_.dialogs.shown[0].text.startsWith("Another Quorvel window (process "))
        << fake_.dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(fake_.dialogs.shown[0].text.contains("Press \"Replace\" again"));
    EXPECT_TRUE(TreeState(profiles()) == before);
    EXPECT_FALSE(QFileInfo::exists(base()));
}

// A lock that cannot be taken at all (a folder stands where its file goes) keeps Replace from
// starting, and the message names the lock file and why.
TEST_F(ReplaceCommandTest, ALockThatCannotBeTakenIsNamed) {
    CreateObsCollection("New");
    ASSERT_TRUE(QDir().mkpath(BackupsLockFileOf(profiles())));
    const auto state = TreeState(profiles());

    EXPECT_FALSE(Run().has_value());

    const QString lockFile = QDir::toNativeSeparators(BackupsLockFileOf(profiles()));
    const QString message = fake_.dialogs.messages().value(0);
    EXPECT_TRUE(message.startsWith("\"Replace\" cannot start: Quorvel keeps other Quorvel windows from changing the "
                                   "same profiles at the same time with the lock file \"" +
                                   lockFile + "\", and it cannot be taken: Cannot open file \"" + lockFile + "\". "))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith("\r\n\r\nNothing was changed.")) << message.toStdString();
    EXPECT_TRUE(TreeState(profiles()) == state);
}

} // namespace
