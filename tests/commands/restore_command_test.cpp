// The Restore command without a window: fake dialogs and hooks, real temporary folders, judged by
// the folder's bytes, the backups folder and what the user was told.

#include "backups_folder.h"
#include "core/analysis/analysis_command.h"
#include "core/analysis/profile_analysis.h"
#include "core/backup/backup_catalog.h"
#include "core/locations.h"
#include "core/profile_paths.h"
#include "core/recovery/recovery.h"
#include "core/replace/replace_command.h"
#include "core/restore/restore_command.h"
#include "core/restore/restore_texts.h"
#include "core/stream_deck/stream_deck_texts.h"
#include "fake_seams.h"
#include "profile_tree.h"
#include "recording_hooks.h"
#include "user_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

using test_support::kBackupsFolderName;
using test_support::TreeState;

// The two-argument arg() fills %1 and %2 in one pass, so a name that itself contains "%2" stays as
// it is. The values go in unescaped: a quote or backslash in them would break the JSON.
QByteArray Manifest(const QString& name, const QString& collection) {
    return QStringLiteral(R"({"Name":"%1","Actions":{"0,0":{"Settings":{"collection":"%2"}}}})")
        .arg(name, collection)
        .toUtf8();
}

// A profile naming "Old" with a picture, and the backups the test makes of it.
class RestoreCommandTest : public ::testing::Test {
public:
    void SetUp() override {
        // The picture's length is given because its ninth byte is zero: read as a C string it
        // would end after 8 of its 10 bytes.
        manifest_ = tree_.Profile("ProfilesV2/A.sdProfile", Manifest("Alpha", "Old"),
                                  {{"Profiles/P1/manifest.json", Manifest("Page 1", "Old")},
                                   {"Images/key.png", QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10)}});
    }

    // Public like the rest of the fixture, because the lambdas in kStops reach it from outside the
    // class.
    QString profiles() const { return tree_.Path("ProfilesV2"); }
    QString base() const { return tree_.Path(kBackupsFolderName); }
    // Lists directories alone, so a marker file lying beside a backup does not count as one. QDir
    // sorts by name, which puts "…07" before "…07_2"; a missing folder gives an empty list.
    QStringList backupFolders() const { return QDir(base()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    // Replace "Old" with "New" through its command, as the window runs it after an analysis.
    void ReplaceOldWithNew() {
        ReplaceRequest request;
        request.currentName = QStringLiteral("Old");
        request.newName = QStringLiteral("New");
        request.profileNames = QStringList{QStringLiteral("Alpha")};
        request.manifestPaths = QStringList{manifest_};
        request.profileFolder = profiles();
        RecordingHooks hooks;
        Analysis analysis;
        // The analysis has to come first: it supplies both the request's files and the rows that
        // Replace is given as changing.
        AnalysisCommand(hooks).Run(
            {.profiles = {{"Alpha", manifest_}}, .kind = NameKind::SceneCollection, .obsCollection = {}}, analysis);
        request.files = analysis.files;
        const ButtonRows changing = analysis.RowsFor({.name = "Old", .filterSource = {}, .streamlabsId = false});
        // A failed assertion here leaves this helper but not the test that called it, which runs
        // on.
        ASSERT_TRUE(ReplaceCommand(fake_.seams).Run(request, changing).has_value())
            << fake_.dialogs.messages().join("\n").toStdString();
        // Drops what Replace showed, so that a test's indexes into the shown dialogs start at
        // Restore's own.
        fake_.dialogs.shown.clear();
    }

    // The pick is an index into the offered list, 0 being its first row; std::nullopt cancels the
    // list.
    std::optional<RestoreDone> Restore(std::optional<std::size_t> pick) {
        fake_.dialogs.pickedBackups = {pick};
        return RestoreCommand(fake_.seams).Run(profiles());
    }

    ProfileTree tree_;
    TestUserHome home_; // no OBS Studio collections of the real user
    FakeSeams fake_;
    QString manifest_;
};

TEST_F(RestoreCommandTest, UndoesAReplaceByteForByteBehindABackupOfItsOwn) {
    const auto original = TreeState(profiles());
    ReplaceOldWithNew();
    const auto replaced = TreeState(profiles());
    // Without this check a Replace that changed nothing would let the comparison with the original
    // pass for no reason.
    ASSERT_FALSE(replaced == original);

    const std::optional<RestoreDone> done = Restore(0);

    ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
    EXPECT_TRUE(TreeState(profiles()) == original);
    EXPECT_EQ(done->backup.name, "01.03.2024_14.05.07");
    // Both commands stamp their backup with the same time, so Restore's own copy gets the suffix
    // "_2" beside the one Replace made.
    EXPECT_EQ(backupFolders(), (QStringList{"01.03.2024_14.05.07", "01.03.2024_14.05.07_2"}));
    EXPECT_EQ(QDir::fromNativeSeparators(done->freshBackup),
              QDir::fromNativeSeparators(base()) + "/01.03.2024_14.05.07_2");
    // The fresh backup holds the folder as it was just before the restore, so the restore can
    // itself be undone.
    EXPECT_TRUE(TreeState(done->freshBackup) == replaced);
    EXPECT_TRUE(FindRunRecords(base()).isEmpty());
    // The list, the confirmation, and the end's message.
    ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{3});
    EXPECT_EQ(fake_.dialogs.shown[0].kind, TestDialogs::Shown::BackupPicker);
    EXPECT_EQ(fake_.dialogs.shown[1].text, RestoreConfirmation(profiles(), done->backup));
    EXPECT_EQ(fake_.dialogs.shown[2].text, RestoreDoneMessage(profiles(), done->backup, done->freshBackup));
    EXPECT_TRUE(fake_.hooks.lines.contains("Restore was successful"));
    EXPECT_EQ(fake_.locks.Open(), std::size_t{0});
}

// Every way the command stops before its own backup: no value, the folder and the backups folder
// as they were, and the last thing shown is the case's.
struct RestoreStop {
    const char* name;
    // Runs before the test records the folder and its backups, so what it changes there is not
    // held against the command.
    std::function<void(RestoreCommandTest&)> arrange;
    std::optional<std::size_t> pick;
    // Called after the command has run, so it can build the expected text from the backups the
    // list offered.
    std::function<QString(const RestoreCommandTest&)> lastShown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// otherwise a failure would print the parameter as raw bytes.
void PrintTo(const RestoreStop& stop, std::ostream* out) {
    *out << stop.name;
}

class RestoreStops : public RestoreCommandTest, public ::testing::WithParamInterface<RestoreStop> {};

TEST_P(RestoreStops, ChangeNothing) {
    const RestoreStop& stop = GetParam();
    stop.arrange(*this);
    const auto folder = TreeState(profiles());
    const QStringList backups = backupFolders();
    fake_.dialogs.shown.clear();

    EXPECT_FALSE(Restore(stop.pick).has_value());

    // Stops the test here if nothing was shown, since back() on an empty container is undefined.
    ASSERT_FALSE(fake_.dialogs.shown.empty());
    EXPECT_EQ(fake_.dialogs.shown.back().text, stop.lastShown(*this));
    EXPECT_TRUE(TreeState(profiles()) == folder);
    EXPECT_EQ(backupFolders(), backups);
    EXPECT_EQ(fake_.locks.Open(), std::size_t{0});
}

const RestoreStop kStops[] = {
    {"NoBackupsYet", [](RestoreCommandTest&) {}, 0,
     [](const RestoreCommandTest& t) { return NoBackupsMessage(t.profiles(), BackupBaseFolder(t.profiles())); }},
    {"ListCancelled", [](RestoreCommandTest& t) { t.ReplaceOldWithNew(); }, std::nullopt,
     [](const RestoreCommandTest& t) { return t.profiles(); }},
    {"NoAtTheConfirmation",
     [](RestoreCommandTest& t) {
         t.ReplaceOldWithNew();
         // Set after the replace, so that the No is left for Restore's confirmation.
         t.fake_.dialogs.answers = {false};
     },
     0,
     [](const RestoreCommandTest& t) {
         return RestoreConfirmation(t.profiles(), t.fake_.dialogs.offeredBackups.at(0));
     }},
    {"BackupThatDidNotFinish",
     [](RestoreCommandTest& t) {
         t.ReplaceOldWithNew();
         // The copy itself is whole; the marker's presence, even with no content, is what makes
         // Restore refuse it.
         ASSERT_TRUE(test_support::WriteBytes(IncompleteMarkerOf(t.base() + "/01.03.2024_14.05.07"), ""));
     },
     0,
     [](const RestoreCommandTest& t) {
         return BackupRefusedMessage(t.fake_.dialogs.offeredBackups.at(0).folder, IncompleteBackupReason());
     }},
    {"StreamDeckRunsAndStays",
     [](RestoreCommandTest& t) {
         t.ReplaceOldWithNew();
         // Set running once the replace is done, so that Restore is the first command to meet it.
         // The single No then answers the question about quitting.
         t.fake_.app->running = true;
         t.fake_.dialogs.answers = {false};
     },
     0,
     [](const RestoreCommandTest&) {
         return StreamDeckStillRunningMessage(QStringLiteral("Then press \"Restore backup\u2026\" again."));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, RestoreStops, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<RestoreStop>& param) {
                             // Becomes the end of the test's name, as in
                             // Cases/RestoreStops.ChangeNothing/ListCancelled, so each name must
                             // be unique and hold just letters, digits and underscores.
                             return std::string(param.param.name);
                         });

} // namespace
