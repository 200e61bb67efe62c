// The analysis without a window, on a real temporary folder: the files it lists, the values it
// finds, the names it lists and the rows of each, for every kind of name.

#include "core/analysis/analysis_command.h"
#include "listed_texts.h"
#include "profile_tree.h"
#include "recording_hooks.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// A page of the OBS Studio plugin's buttons: the collection "Show", a scene, a source in a scene
// and a filter on that source.
const QByteArray kPage = R"({"Controllers":[{"Actions":{
    "0,0":{"Name":"Collection","Settings":{"collection":"Show"},"UUID":"com.elgato.obsstudio.collection"},
    "1,0":{"Name":"Scene","Settings":{"scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"},
    "2,0":{"Name":"Source","Settings":{"collection":"Show","scene":"Cam","sceneitemname":"Mic"},
           "UUID":"com.elgato.obsstudio.source"},
    "3,0":{"Name":"Filter","Settings":{"source":"Mic","filter":"Compressor"},"UUID":"com.elgato.obsstudio.filter.state"}},
    "Type":"Keypad"}],"Name":"Main"})";

class AnalysisCommandTest : public ::testing::Test {
public:
    void SetUp() override {
        alpha_ = tree_.Profile("ProfilesV2/A.sdProfile", R"({"Name":"Alpha"})", {{"Profiles/P1/manifest.json", kPage}});
        // A profile folder inside another's: its files belong to it, and are listed once.
        beta_ = tree_.Profile("ProfilesV2/A.sdProfile/B.sdProfile", R"({"Name":"Beta","collection":"Other"})");
    }

    Analysis Run(NameKind kind, const QString& obsCollection = {}) {
        Analysis analysis;
        AnalysisCommand(hooks_).Run(
            {.profiles = {{"Alpha", alpha_}, {"Beta", beta_}}, .kind = kind, .obsCollection = obsCollection}, analysis);
        return analysis;
    }

    ProfileTree tree_;
    RecordingHooks hooks_;
    QString alpha_;
    QString beta_;
};

TEST_F(AnalysisCommandTest, ListsTheNamesOfEveryKindAndTheRowsOfEach) {
    const struct {
        NameKind kind;
        const char* obsCollection;
        QStringList names;
        const char* chosen;
        const char* filterSource;
        std::vector<QString> places; // of the chosen name's rows
    } cases[] = {
        {NameKind::SceneCollection, "", {"Other", "Show"}, "Show", "", {"0,0 Keypad", "2,0 Keypad"}},
        {NameKind::Scene, "Show", {"Cam"}, "Cam", "", {"1,0 Keypad", "2,0 Keypad"}},
        {NameKind::Source, "Show", {"Mic"}, "Mic", "", {"2,0 Keypad", "3,0 Keypad"}},
        {NameKind::Filter, "Show", {"Compressor on Mic"}, "Compressor", "Mic", {"3,0 Keypad"}},
        // Scenes of another collection: only the button that names none.
        {NameKind::Scene, "Elsewhere", {"Cam"}, "Cam", "", {"1,0 Keypad"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameKindTitle(c.kind).toStdString() + " in " + c.obsCollection);
        const Analysis analysis = Run(c.kind, c.obsCollection);
        QStringList names = ListedTexts(analysis.names);
        names.sort();
        EXPECT_EQ(names, c.names);
        const ButtonRows rows =
            analysis.RowsFor({.name = c.chosen, .filterSource = c.filterSource, .streamlabsId = false});
        std::vector<QString> places;
        for (const ButtonRow& row : rows.rows) {
            places.push_back(row.place);
            EXPECT_EQ(row.profile, "Alpha");
            EXPECT_EQ(row.page, "Main");
        }
        EXPECT_EQ(places, c.places);
        EXPECT_EQ(rows.buttons, static_cast<int>(c.places.size()));
        EXPECT_EQ(rows.profiles, 1);
    }
}

TEST_F(AnalysisCommandTest, ListsEveryFileOnceAndLogsEachProfile) {
    const Analysis analysis = Run(NameKind::SceneCollection);
    const std::set<QString> files(analysis.files.begin(), analysis.files.end());
    EXPECT_EQ(files,
              (std::set<QString>{alpha_, beta_, tree_.Path("ProfilesV2/A.sdProfile/Profiles/P1/manifest.json")}));
    EXPECT_EQ(analysis.files.size(), 3);
    EXPECT_EQ(analysis.found.size(), 3); // "Show" twice on the page, "Other" in Beta's manifest
    EXPECT_TRUE(hooks_.lines.contains("Profile \"Alpha\" selected"));
    EXPECT_TRUE(hooks_.lines.contains("Profile \"Beta\" selected"));
    EXPECT_EQ(hooks_.lines.last(), "3 total occurences of of \"collection\" found");
}

// A file that cannot be read ends the analysis: the files are listed, the values of the files read
// before it are kept, and no names are listed from half an analysis.
TEST_F(AnalysisCommandTest, AReadErrorEndsItWithWhatWasFoundBefore) {
    ASSERT_TRUE(QDir().mkpath(tree_.Path("ProfilesV2/A.sdProfile/zz.json")));
    Analysis analysis;
    EXPECT_ANY_THROW(AnalysisCommand(hooks_).Run(
        {.profiles = {{"Alpha", alpha_}}, .kind = NameKind::SceneCollection, .obsCollection = {}}, analysis));
    // A folder is listed with its delimiter.
    const qsizetype failed = analysis.files.indexOf(tree_.Path("ProfilesV2/A.sdProfile/zz.json/"));
    ASSERT_GE(failed, 0);
    EXPECT_EQ(hooks_.lines.last(), QStringLiteral("Now checking %1 %2").arg(failed).arg(analysis.files[failed]));
    EXPECT_TRUE(analysis.names.empty());
    // The listing's order is the system's: what the files before the failed one hold.
    const std::map<QString, QStringList> held = {
        {tree_.Path("ProfilesV2/A.sdProfile/Profiles/P1/manifest.json"), {"Show", "Show"}}, {beta_, {"Other"}}};
    QStringList before;
    for (qsizetype i = 0; i < failed; ++i) {
        if (const auto values = held.find(analysis.files[i]); values != held.end()) {
            before << values->second;
        }
    }
    EXPECT_EQ(analysis.found, before);
}

} // namespace
