// A run of the renames found in OBS Studio, as its command without a window: every rename of every
// kind in one run with one backup, the refusal of renames that cannot go together, and all or
// nothing when a file fails half-way.

#include "backups_folder.h"
#include "core/obs_renames/found_renames.h"
#include "core/replace/replace_command.h"
#include "core/replace/replace_texts.h"
#include "fake_seams.h"
#include "profile_tree.h"
#include "user_home.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using test_support::kBackupsFolderName;
using test_support::ReadBytes;
using test_support::TreeState;
using test_support::WriteBytes;

// The OBS Studio plugin's buttons on the collection "Show": the collection itself, a scene, a source
// in it, and a filter on that source; the second page holds the scene in a multi-action step.
const QByteArray kPage =
    R"({"Controllers":[{"Actions":{)"
    R"("0,0":{"Name":"Collection","Settings":{"collection":"Show"},"UUID":"com.elgato.obsstudio.collection"},)"
    R"("1,0":{"Name":"Scene","Settings":{"scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"},)"
    R"("2,0":{"Name":"Source","Settings":{"collection":"Show","scene":"Cam","sceneitemname":"Mic"},)"
    R"("UUID":"com.elgato.obsstudio.source"},)"
    R"("3,0":{"Name":"Filter","Settings":{"filter":"Comp","source":"Mic"},"UUID":"com.elgato.obsstudio.filter.state"})"
    R"(},"Type":"Keypad"}],"Name":"Main"})";
const QByteArray kPageAfter =
    R"({"Controllers":[{"Actions":{)"
    R"("0,0":{"Name":"Collection","Settings":{"collection":"Show 2"},"UUID":"com.elgato.obsstudio.collection"},)"
    R"("1,0":{"Name":"Scene","Settings":{"scene":"Camera"},"UUID":"com.elgato.obsstudio.scene"},)"
    R"("2,0":{"Name":"Source","Settings":{"collection":"Show 2","scene":"Camera","sceneitemname":"Microphone"},)"
    R"("UUID":"com.elgato.obsstudio.source"},)"
    R"("3,0":{"Name":"Filter","Settings":{"filter":"Compressor","source":"Microphone"},)"
    R"("UUID":"com.elgato.obsstudio.filter.state"})"
    R"(},"Type":"Keypad"}],"Name":"Main"})";
const QByteArray kSteps =
    R"({"Controllers":[{"Actions":{"0,0":{"Actions":[{"Actions":[)"
    R"({"Name":"Scene","Settings":{"scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"}]}],)"
    R"("Name":"Multi Action","UUID":"com.elgato.streamdeck.multiactions.routine"}},"Type":"Keypad"}],"Name":"Steps"})";

ObsRename Found(ObsItemKind kind, const QString& from, const QString& to, const QString& uuid,
                const QString& sourceUuid = {}, const QString& filterSource = {}) {
    ObsRename rename;
    rename.kind = kind;
    rename.oldName = from;
    rename.newName = to;
    rename.collection = "Show 2"; // the collection's name now
    rename.uuid = uuid;
    rename.sourceUuid = sourceUuid;
    rename.filterSource = filterSource;
    return rename;
}

class FixRenamesTest : public ::testing::Test {
public:
    void SetUp() override {
        manifest_ = tree_.Profile("ProfilesV2/A.sdProfile", R"({"Name":"Alpha"})",
                                  {{"Profiles/P1/manifest.json", kPage}, {"Profiles/P2/manifest.json", kSteps}});
        request_.profileNames = QStringList{"Alpha"};
        request_.manifestPaths = QStringList{manifest_};
        request_.profileFolder = tree_.Path("ProfilesV2");
        request_.allProfiles = true;
    }

    // The renames as the window lists them: every profile analysed for each kind they touch.
    std::vector<FoundRename> WithButtons(const std::vector<ObsRename>& found) {
        RecordingHooks hooks;
        const std::vector<AnalysedProfile> profiles = {{"Alpha", manifest_}};
        const std::map<NameKind, Analysis> analyses = AnalyseForRenames(profiles, KindsToAnalyse(found), hooks);
        request_.files = analyses.begin()->second.files;
        return WithTheirButtons(found, analyses);
    }

    std::optional<ReplaceDone> Fix(const std::vector<FoundRename>& found) {
        request_.renames.clear();
        for (const FoundRename& rename : found) {
            request_.renames.insert(request_.renames.end(), rename.renames.begin(), rename.renames.end());
        }
        return ReplaceCommand(fake_.seams).Run(request_, {});
    }

    QString Page(const QString& page) const {
        return tree_.Path("ProfilesV2/A.sdProfile/Profiles/" + page + "/manifest.json");
    }
    QStringList Backups() const {
        return QDir(tree_.Path(kBackupsFolderName)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    ProfileTree tree_;
    TestUserHome home_;
    FakeSeams fake_;
    QString manifest_;
    ReplaceRequest request_;
};

// The collection, a scene, an input and a filter on that input renamed in OBS Studio: every button
// follows in one run, the filter found under its source's old name and the scene under the
// collection's, with one backup and each rename's own count.
TEST_F(FixRenamesTest, EveryKindInOneRun) {
    const std::vector<FoundRename> found = WithButtons(
        {Found(ObsItemKind::Collection, "Show", "Show 2", {}), Found(ObsItemKind::Scene, "Cam", "Camera", "u-cam"),
         Found(ObsItemKind::Input, "Mic", "Microphone", "u-mic"),
         Found(ObsItemKind::Filter, "Comp", "Compressor", "u-comp", "u-mic", "Microphone")});
    ASSERT_EQ(found.size(), 4U);
    EXPECT_EQ(found[1].Count().buttons, 3); // the scene button, the source's scene and the step
    EXPECT_EQ(found[3].renames.front().filterSource, "Mic");
    EXPECT_EQ(found[3].Count().buttons, 1);

    const std::optional<ReplaceDone> done = Fix(found);
    ASSERT_TRUE(done) << fake_.dialogs.messages().join("\n").toStdString();
    EXPECT_EQ(ReadBytes(Page("P1")), kPageAfter);
    EXPECT_EQ(ReadBytes(Page("P2")), QByteArray(kSteps).replace(R"("scene":"Cam")", R"("scene":"Camera")"));
    EXPECT_EQ(Backups().size(), 1);
    // The scene as a source names no button here: it has no part in the run.
    EXPECT_EQ(done->renames.size(), 4U);
    EXPECT_EQ(done->profiles, 1);
    EXPECT_EQ(done->buttons, 5);
    const QString message = ReplaceDoneMessage(*done);
    EXPECT_TRUE(message.contains("  filter \"Comp\" on \"Mic\" to \"Compressor\": 1 button in 1 profile changed"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("  scene collection \"Show\" to \"Show 2\": 2 buttons in 1 profile changed"))
        << message.toStdString();
    QStringList confirmations;
    for (const TestDialogs::Shown& shown : fake_.dialogs.shown) {
        if (shown.kind == TestDialogs::Shown::Confirmation) {
            confirmations << shown.text;
        }
    }
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_TRUE(confirmations[0].contains("These renames found in OBS Studio will be fixed in one run"));
    EXPECT_TRUE(confirmations[0].contains("  scene \"Cam\" to \"Camera\": 3 buttons in 1 profile"))
        << confirmations[0].toStdString();
}

TEST_F(FixRenamesTest, RenamesThatCannotGoTogetherChangeNothing) {
    const auto before = TreeState(tree_.Path());
    const std::vector<FoundRename> found = WithButtons(
        {Found(ObsItemKind::Input, "Mic", "Cam", "u-mic"), Found(ObsItemKind::Scene, "Cam", "Mic", "u-cam")});
    EXPECT_FALSE(Fix(found));
    ASSERT_EQ(fake_.dialogs.messages().size(), 1);
    EXPECT_TRUE(fake_.dialogs.messages()[0].contains("They swap their names"));
    EXPECT_TRUE(fake_.dialogs.messages()[0].contains("source \"Mic\" to \"Cam\""));
    EXPECT_EQ(test_support::WithoutIdleLockFiles(TreeState(tree_.Path())), before);
}

// A file another program changes in the middle of the run: every file the run rewrote is put back,
// whichever rename changed it.
TEST_F(FixRenamesTest, AFailureHalfWayPutsEveryRenameBack) {
    const std::vector<FoundRename> found = WithButtons(
        {Found(ObsItemKind::Scene, "Cam", "Camera", "u-cam"), Found(ObsItemKind::Input, "Mic", "Microphone", "u-mic")});
    const QString last = request_.files.back();
    const QByteArray lastBefore = ReadBytes(last);
    const auto before = TreeState(tree_.Path("ProfilesV2"));
    fake_.hooks.afterLine = "Processing " + last;
    fake_.hooks.action = [&] { ASSERT_TRUE(WriteBytes(last, lastBefore + " ")); };
    EXPECT_FALSE(Fix(found));
    auto expected = before;
    expected["A.sdProfile/" + QDir(tree_.Path("ProfilesV2/A.sdProfile")).relativeFilePath(last)] = lastBefore + " ";
    EXPECT_EQ(TreeState(tree_.Path("ProfilesV2")), expected);
    ASSERT_FALSE(fake_.dialogs.messages().isEmpty());
    EXPECT_TRUE(fake_.dialogs.messages().back().contains("Nothing was changed"))
        << fake_.dialogs.messages().back().toStdString();
}

} // namespace
