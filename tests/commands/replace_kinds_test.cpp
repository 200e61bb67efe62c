// Replace of scene, source and filter names without a window: the button list of each kind as an
// analysis gives it, the rows the user leaves checked, and the files' bytes after the run.

#include "core/analysis/analysis_command.h"
#include "core/locations.h"
#include "core/profile_paths.h"
#include "core/replace/replace_command.h"
#include "core/replace/replace_texts.h"
#include "fake_seams.h"
#include "listed_texts.h"
#include "profile_tree.h"
#include "recording_hooks.h"
#include "user_home.h"
#include "json/json_parse.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test_support::ReadBytes;
using test_support::TreeState;
using test_support::WriteBytes;

const QByteArray kManifest = R"({"Name":"Alpha","collection":"Show"})";

// A page of keys, in the compact form the rewrite writes, so that a file's bytes before and after
// compare whole.
QByteArray Page(const QStringList& buttons) {
    QStringList actions;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        actions << QStringLiteral("\"%1,0\":").arg(i) + buttons[i];
    }
    return (QStringLiteral(R"({"Controllers":[{"Actions":{)") + actions.join(u',') +
            QStringLiteral(R"(},"Type":"Keypad"}],"Name":"Page"})"))
        .toUtf8();
}

// One profile "Alpha" whose one page the test writes; the run as the window makes it after an
// analysis of the kind, every row of the name checked unless the test unchecks some.
class ReplaceKindsTest : public ::testing::Test {
public:
    void SetUp() override {
        manifest_ = tree_.Profile("ProfilesV2/A.sdProfile", kManifest, {{"Profiles/P1/manifest.json", "{}"}});
        page_ = tree_.Path("ProfilesV2/A.sdProfile/Profiles/P1/manifest.json");
        request_.newName = QStringLiteral("New");
        request_.profileNames = QStringList{QStringLiteral("Alpha")};
        request_.manifestPaths = QStringList{manifest_};
        request_.profileFolder = tree_.Path("ProfilesV2");
    }

    void WritePage(const QByteArray& page) const { ASSERT_TRUE(WriteBytes(page_, page)); }

    // The analysis of the kind, as the window runs it; its files are what the run rewrites.
    AnalysedButtons Analyse(NameKind kind) {
        RecordingHooks hooks;
        Analysis analysis;
        AnalysisCommand(hooks).Run({.profiles = {{"Alpha", manifest_}}, .kind = kind, .obsCollection = {}}, analysis);
        request_.files = analysis.files;
        return analysis.buttons;
    }

    // The rows of `name`, as the window lists them, and the request that renames it.
    ButtonRows Choose(NameKind kind, const QString& name, const QString& obsCollection = {},
                      const QString& filterSource = {}) {
        request_.kind = kind;
        request_.currentName = name;
        request_.obsCollection = obsCollection;
        request_.filterSource = filterSource;
        return Analyse(kind).RowsFor(name, kind, obsCollection, filterSource);
    }

    std::optional<ReplaceDone> Run(const ButtonRows& checked) {
        fake_.dialogs.shown.clear();
        return ReplaceCommand(fake_.seams).Run(request_, checked);
    }

    QString Confirmation(const ButtonRows& checked) const {
        return ReplaceConfirmation("Alpha", request_.currentName, request_.newName,
                                   ButtonCountLine(checked) + " will change.", request_.kind, request_.filterSource);
    }

    ProfileTree tree_;
    TestUserHome home_; // OBS Studio's collections, where a test writes them, are looked for in its own home
    FakeSeams fake_;
    QString manifest_;
    QString page_;
    ReplaceRequest request_;
};

// A button beside the one under test on every page: the same names under the keys of every kind,
// but in another collection, so that no rename of "Show" may touch it.
const QString kElsewhere =
    R"({"Settings":{"collection":"Elsewhere","scene":"Cam","sceneitemname":"Cam","sceneitemscene":"Main",)"
    R"("toplevelscene":"Top"},"UUID":"com.elgato.obsstudio.source"})";
const QString kElsewhereLegacy =
    R"({"Settings":{"sceneCollection":"Elsewhere","sceneId":"ElsewhereCam","sourceId":"ElsewhereCam"},)"
    R"("UUID":"com.elgato.streamdeck.obs.source"})";

struct TableCase {
    const char* row;
    NameKind kind;
    const char* action; // the button under test, holding `name` under `key` once
    const char* name;
    const char* key;
    const char* from; // the text of its pair before the run, and after
    const char* to;
};

// For every plugin and key of the table: the button is listed under its kind in collection "Show"
// and under its key, and a run changes that pair and nothing else of the profile.
TEST_F(ReplaceKindsTest, EveryRowOfTheTableIsListedAndRetargetedUnderItsKey) {
    const char* const obsSource =
        R"({"Settings":{"collection":"Show","scene":"Main","sceneitemid":7,"sceneitemname":"Main",)"
        R"("sceneitemscene":"Nested","toplevelscene":"Top"},"UUID":"com.elgato.obsstudio.source"})";
    const char* const filterState =
        R"({"Settings":{"filter":"Cam","scene":"Cam","source":"Mic"},"UUID":"com.elgato.obsstudio.filter.state"})";
    const char* const legacy = R"({"Settings":{"sceneCollection":"Show","sceneId":"ShowCam","sourceId":"ShowMic"},)"
                               R"("UUID":"com.elgato.streamdeck.obs.scene"})";
    const char* const obsTools =
        R"({"Settings":{"filterName":"Cam","filters":["Cam"],"inputName":"Mic","inputs":["Mic","Cam"],)"
        R"("sceneName":"Cam","scenes":["Cam"],"sourceName":"Src","sources":[{"name":"Src"}]},)"
        R"("UUID":"com.barraider.obstools.filter"})";
    const char* const multiObs =
        R"({"Settings":{"params1":{"inputName":"Mic","sceneName":"Cam"},"params2":{"filterName":"Cam",)"
        R"("sourceName":"Src"}},"UUID":"dev.theca11.multiobs.scene"})";
    const TableCase cases[] = {
        {"OBS Studio scene", NameKind::Scene,
         R"({"Name":"Scene","Settings":{"scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"})", "Cam", "scene",
         R"("scene":"Cam")", R"("scene":"New")"},
        {"OBS Studio scene in a multi-action's step", NameKind::Scene,
         R"({"Actions":[{"Actions":[{"Settings":{"delay":5}},{"Settings":{"scene":"Cam"},)"
         R"("UUID":"com.elgato.obsstudio.scene"}]}],"Settings":{},"UUID":"com.elgato.streamdeck.multiactions.routine"})",
         "Cam", "scene", R"("scene":"Cam")", R"("scene":"New")"},
        {"OBS Studio source", NameKind::Scene, obsSource, "Main", "scene", R"("scene":"Main")", R"("scene":"New")"},
        {"OBS Studio source", NameKind::Scene, obsSource, "Nested", "sceneitemscene", R"("sceneitemscene":"Nested")",
         R"("sceneitemscene":"New")"},
        {"OBS Studio source", NameKind::Scene, obsSource, "Top", "toplevelscene", R"("toplevelscene":"Top")",
         R"("toplevelscene":"New")"},
        {"OBS Studio source", NameKind::Source, obsSource, "Main", "sceneitemname", R"("sceneitemname":"Main")",
         R"("sceneitemname":"New")"},
        {"OBS Studio audio mixer", NameKind::Source,
         R"({"Settings":{"scene":"Mic","source":"Mic"},"UUID":"com.elgato.obsstudio.mixeraudio"})", "Mic", "source",
         R"("source":"Mic")", R"("source":"New")"},
        {"OBS Studio filter state", NameKind::Filter, filterState, "Cam", "filter", R"("filter":"Cam")",
         R"("filter":"New")"},
        {"OBS Studio filter state", NameKind::Source, filterState, "Mic", "source", R"("source":"Mic")",
         R"("source":"New")"},
        {"older OBS Studio settings", NameKind::Scene, legacy, "Cam", "sceneId", R"("sceneId":"ShowCam")",
         R"("sceneId":"ShowNew")"},
        {"older OBS Studio settings", NameKind::Source, legacy, "Mic", "sourceId", R"("sourceId":"ShowMic")",
         R"("sourceId":"ShowNew")"},
        {"OBS tools", NameKind::Scene, obsTools, "Cam", "sceneName", R"("sceneName":"Cam")", R"("sceneName":"New")"},
        {"OBS tools", NameKind::Source, obsTools, "Src", "sourceName", R"("sourceName":"Src")",
         R"("sourceName":"New")"},
        {"OBS tools", NameKind::Source, obsTools, "Mic", "inputName", R"("inputName":"Mic")", R"("inputName":"New")"},
        {"OBS tools", NameKind::Filter, obsTools, "Cam", "filterName", R"("filterName":"Cam")",
         R"("filterName":"New")"},
        {"multi-instance OBS controller", NameKind::Scene, multiObs, "Cam", "sceneName", R"("sceneName":"Cam")",
         R"("sceneName":"New")"},
        {"multi-instance OBS controller", NameKind::Source, multiObs, "Mic", "inputName", R"("inputName":"Mic")",
         R"("inputName":"New")"},
        {"multi-instance OBS controller", NameKind::Source, multiObs, "Src", "sourceName", R"("sourceName":"Src")",
         R"("sourceName":"New")"},
        {"multi-instance OBS controller", NameKind::Filter, multiObs, "Cam", "filterName", R"("filterName":"Cam")",
         R"("filterName":"New")"},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(std::string(c.row) + ", " + NameKindWord(c.kind).toStdString() + " under " + c.key);
        const QString action = QString::fromUtf8(c.action);
        ASSERT_EQ(action.count(QString::fromUtf8(c.from)), 1);
        WritePage(Page({action, kElsewhere, kElsewhereLegacy}));
        const auto before = TreeState(request_.profileFolder);

        // The name as the list offers it: a filter with its source.
        const std::vector<ListedName> listed = Analyse(c.kind).NamesOf(c.kind, "Show");
        const auto name = std::ranges::find(listed, QString::fromUtf8(c.name), &ListedName::name);
        ASSERT_NE(name, listed.end());
        EXPECT_EQ(name->filterSource.isEmpty(), c.kind != NameKind::Filter);
        const ButtonRows rows = Choose(c.kind, c.name, "Show", name->filterSource);
        ASSERT_EQ(rows.rows.size(), 1U);
        EXPECT_EQ(rows.rows[0].place, "0,0 Keypad");
        EXPECT_EQ(rows.rows[0].key, c.key);
        const std::optional<ReplaceDone> done = Run(rows);

        ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
        EXPECT_EQ(ReadBytes(page_), Page({QString(action).replace(c.from, c.to), kElsewhere, kElsewhereLegacy}));
        auto after = TreeState(request_.profileFolder);
        after.erase("A.sdProfile/Profiles/P1/manifest.json");
        auto expected = before;
        expected.erase("A.sdProfile/Profiles/P1/manifest.json");
        EXPECT_TRUE(after == expected) << "another file changed";
        EXPECT_EQ(done->pairs, 1);
        EXPECT_EQ(done->buttons, 1);
        EXPECT_EQ(done->otherPairs, 0);
        EXPECT_EQ(done->files, 2);
        // No warning about a scene collection file: OBS Studio has none of a scene's name.
        ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{2});
        EXPECT_EQ(fake_.dialogs.shown[0].text, BackupNote(request_.profileFolder, c.kind));
        EXPECT_EQ(fake_.dialogs.shown[1].text, Confirmation(rows));
    }
}

// A scene renamed in collection "Show" changes the buttons of "Show" and those that name no
// collection (their rows say so), and leaves the same scene name of another collection's buttons.
TEST_F(ReplaceKindsTest, ASceneRenamedInOneCollectionLeavesAnotherCollectionsButtons) {
    const QStringList buttons = {
        R"({"Settings":{"collection":"Show","scene":"Cam"},"UUID":"com.elgato.obsstudio.source"})",
        R"({"Settings":{"collection":"Other","scene":"Cam","toplevelscene":"OnlyOther"},)"
        R"("UUID":"com.elgato.obsstudio.source"})",
        R"({"Settings":{"scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"})",
        R"({"Settings":{"sceneCollection":"Other","sceneId":"OtherCam"},"UUID":"com.elgato.streamdeck.obs.scene"})",
        R"({"Settings":{"sceneCollection":"show","sceneId":"showCam"},"UUID":"com.elgato.streamdeck.obs.scene"})",
    };
    WritePage(Page(buttons));
    const AnalysedButtons analysed = Analyse(NameKind::Scene);
    EXPECT_EQ(ListedTexts(analysed.NamesOf(NameKind::Scene, "Show")), QStringList{"Cam"});
    EXPECT_EQ(ListedTexts(analysed.NamesOf(NameKind::Scene, "Other")), (QStringList{"Cam", "OnlyOther"}));
    EXPECT_EQ(ListedTexts(analysed.NamesOf(NameKind::Scene, "")), QStringList{"Cam"}); // the button that names none

    const ButtonRows rows = Choose(NameKind::Scene, "cam", "Show");
    ASSERT_EQ(rows.rows.size(), 3U);
    EXPECT_EQ(rows.rows[0].place, "0,0 Keypad");
    EXPECT_EQ(rows.rows[0].collection, QString("Show"));
    EXPECT_EQ(rows.rows[1].place, "2,0 Keypad");
    EXPECT_EQ(rows.rows[1].collection, std::nullopt);
    EXPECT_EQ(rows.rows[2].place, "4,0 Keypad");
    EXPECT_EQ(rows.rows[2].key, "sceneId");
    EXPECT_EQ(rows.rows[2].collection, QString("show"));

    const std::optional<ReplaceDone> done = Run(rows);

    ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
    EXPECT_EQ(ReadBytes(page_),
              Page({QString(buttons[0]).replace("Cam", "New"), buttons[1], QString(buttons[2]).replace("Cam", "New"),
                    buttons[3], QString(buttons[4]).replace("showCam", "showNew")}));
    EXPECT_EQ(done->pairs, 3);
    EXPECT_EQ(done->buttons, 3);
}

struct UncheckCase {
    const char* name;
    NameKind kind;
    const char* obsCollection;
    QStringList buttons;
    std::vector<bool> checked;
    QStringList after;
    int pairs; // what the run changed, the older settings' ids beside a collection among them
};

// The rows left unchecked keep their pairs, the older settings' ids beside a scene collection too;
// the confirmation counts the checked rows and the run's counts are what it changed.
TEST_F(ReplaceKindsTest, UncheckedRowsStayAndTheCountsAreTheCheckedOnes) {
    const QString legacyOld =
        R"({"Settings":{"sceneCollection":"Old","sceneId":"OldCam"},"UUID":"com.elgato.streamdeck.obs.scene"})";
    const QString legacyShow =
        R"({"Settings":{"sceneCollection":"Show","sceneId":"ShowCam"},"UUID":"com.elgato.streamdeck.obs.scene"})";
    const QString obsScene = R"({"Settings":{"scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"})";
    const UncheckCase cases[] = {
        {"scene collection",
         NameKind::SceneCollection,
         "",
         {R"({"Settings":{"collection":"Old"}})", legacyOld, legacyOld},
         {true, false, true},
         {R"({"Settings":{"collection":"New"}})", legacyOld, QString(legacyOld).replace("Old", "New")},
         3},
        {"scene collection, only the middle",
         NameKind::SceneCollection,
         "",
         {R"({"Settings":{"collection":"Old"}})", legacyOld, legacyOld},
         {false, true, false},
         {R"({"Settings":{"collection":"Old"}})", QString(legacyOld).replace("Old", "New"), legacyOld},
         2},
        {"scene",
         NameKind::Scene,
         "Show",
         {obsScene, obsScene, legacyShow},
         {true, false, true},
         {QString(obsScene).replace("Cam", "New"), obsScene, QString(legacyShow).replace("ShowCam", "ShowNew")},
         2},
    };
    for (const UncheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        WritePage(Page(c.buttons));
        const QString name = c.kind == NameKind::SceneCollection ? "Old" : "Cam";
        const ButtonRows listed = Choose(c.kind, name, c.obsCollection);
        ASSERT_EQ(listed.rows.size(), 3U);
        const ButtonRows checked = CheckedRows(listed, c.checked);
        const int checkedCount = static_cast<int>(std::ranges::count(c.checked, true));
        EXPECT_EQ(ButtonCountLine(checked), checkedCount == 1 ? "1 button in 1 profile" : "2 buttons in 1 profile");

        const std::optional<ReplaceDone> done = Run(checked);

        ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
        EXPECT_EQ(ReadBytes(page_), Page(c.after));
        ASSERT_FALSE(fake_.dialogs.shown.empty());
        EXPECT_EQ(fake_.dialogs.shown.back().text, Confirmation(checked));
        EXPECT_EQ(done->pairs, c.pairs);
        EXPECT_EQ(done->buttons, checkedCount);
        EXPECT_EQ(done->otherPairs, 0);
        EXPECT_EQ(done->profiles, 1);
    }
}

// The run reads the files again: a checked pair that no longer holds the name since the analysis
// stays as it is now, and is not counted.
TEST_F(ReplaceKindsTest, APairChangedSinceTheAnalysisStays) {
    const QString obsScene = R"({"Settings":{"scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"})";
    for (const NameKind kind : {NameKind::SceneCollection, NameKind::Scene}) {
        SCOPED_TRACE(NameKindWord(kind).toStdString());
        const QString button = kind == NameKind::SceneCollection ? R"({"Settings":{"collection":"Cam"}})" : obsScene;
        WritePage(Page({button, button}));
        const ButtonRows rows = Choose(kind, "Cam", "Show");
        ASSERT_EQ(rows.rows.size(), 2U);
        const QString elsewhere = QString(button).replace("Cam", "Else");
        WritePage(Page({elsewhere, button}));

        const std::optional<ReplaceDone> done = Run(rows);

        ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
        EXPECT_EQ(ReadBytes(page_), Page({elsewhere, QString(button).replace("Cam", "New")}));
        EXPECT_EQ(done->pairs, 1);
        EXPECT_EQ(done->buttons, 1);
    }
}

// A page of the older layout: its keys at the top level, a multi-action's steps under its settings'
// "Routine", a Multi Action Switch's under "Routine" and "RoutineAlt" (its second state).
QByteArray OlderLayoutPage(const QStringList& buttons) {
    QStringList actions;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        actions << QStringLiteral("\"%1,0\":").arg(i) + buttons[i];
    }
    return (QStringLiteral(R"({"Actions":{)") + actions.join(u',') +
            QStringLiteral(R"(},"DeviceModel":"20GAA9901","Name":"Page","Version":"1.0"})"))
        .toUtf8();
}

struct StepCase {
    NameKind kind;
    const char* name;
    QStringList steps; // the Step column of each row, in the list's order
    QStringList keys;
};

// Every step of both multi-actions of the older layout is listed with its place and renamed, for
// every kind, whichever plugin the step belongs to; a scene collection's rename reaches them too.
TEST_F(ReplaceKindsTest, TheOlderLayoutsMultiActionStepsAreListedAndRenamed) {
    const QString multiAction =
        R"({"Name":"Multi Action","Settings":{"Routine":[)"
        R"({"Name":"Scene","Settings":{"scene":"Live \/ A"},"State":0,"UUID":"com.elgato.obsstudio.scene"},)"
        R"({"Name":"Delay","Settings":{"delay":500},"UUID":"com.elgato.streamdeck.multiactions.delay"},)"
        R"({"Name":"Source","Settings":{"collection":"Show","scene":"Live \/ A","sceneitemname":"Cam"},)"
        R"("UUID":"com.elgato.obsstudio.source"}]},"State":0,"States":[{"Title":"Go"}],)"
        R"("UUID":"com.elgato.streamdeck.multiactions.routine"})";
    const QString multiActionSwitch =
        R"({"Name":"Multi Action Switch","Settings":{"Routine":[)"
        R"({"Name":"Filter","Settings":{"filter":"Blur","source":"Cam"},"UUID":"com.elgato.obsstudio.filter.state"}],)"
        R"("RoutineAlt":[{"Name":"Set Scene","Settings":{"sceneName":"Live \/ A"},"UUID":"com.barraider.obstools.setscene"},)"
        R"({"Name":"Delay","Settings":{"delay":500},"UUID":"com.elgato.streamdeck.multiactions.delay"},)"
        R"({"Name":"Filter Toggle","Settings":{"filterName":"Blur","sourceName":"Cam"},)"
        R"("UUID":"com.barraider.obstools.filtertoggle"},)"
        R"({"Name":"Old Scene","Settings":{"sceneCollection":"Show","sceneId":"ShowLive \/ A"},)"
        R"("UUID":"com.elgato.streamdeck.obs.scene"}]},"State":1,"States":[{"Title":"On"},{"Title":"Off"}],)"
        R"("UUID":"com.elgato.streamdeck.multiactions.routine2"})";
    const QString plain = R"({"Name":"Scene","Settings":{"scene":"Live \/ A"},"UUID":"com.elgato.obsstudio.scene"})";
    const QStringList buttons = {multiAction, multiActionSwitch, plain};
    const StepCase cases[] = {
        {NameKind::Scene,
         "Live / A",
         {"Multi Action, step 1 of 3", "Multi Action, step 3 of 3", "Multi Action Switch, routine 2, step 1 of 4",
          "Multi Action Switch, routine 2, step 4 of 4", ""},
         {"scene", "scene", "sceneName", "sceneId", "scene"}},
        // The filters' source is a source's name too.
        {NameKind::Source,
         "Cam",
         {"Multi Action, step 3 of 3", "Multi Action Switch, routine 1, step 1 of 1",
          "Multi Action Switch, routine 2, step 3 of 4"},
         {"sceneitemname", "source", "sourceName"}},
        {NameKind::Filter,
         "Blur",
         {"Multi Action Switch, routine 1, step 1 of 1", "Multi Action Switch, routine 2, step 3 of 4"},
         {"filter", "filterName"}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(NameKindWord(c.kind).toStdString());
        WritePage(OlderLayoutPage(buttons));
        const ButtonRows rows = Choose(c.kind, c.name, "Show", c.kind == NameKind::Filter ? "Cam" : "");
        QStringList steps;
        QStringList keys;
        for (const ButtonRow& row : rows.rows) {
            steps << row.step;
            keys << row.key;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(keys, c.keys);

        const std::optional<ReplaceDone> done = Run(rows);

        ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
        QByteArray expected = OlderLayoutPage(buttons);
        // Each pair of the name, and only those. The writer escapes "/" as the page has it.
        const QString from = QString::fromUtf8(c.name).replace("/", "\\/");
        for (const char* key :
             {"scene", "sceneName", "sceneitemname", "source", "sourceName", "filter", "filterName"}) {
            const QString pair = QStringLiteral("\"%1\":\"%2\"").arg(QString::fromUtf8(key), from);
            expected.replace(pair.toUtf8(), QStringLiteral("\"%1\":\"New\"").arg(QString::fromUtf8(key)).toUtf8());
        }
        if (c.kind == NameKind::Scene) {
            expected.replace(R"("sceneId":"ShowLive \/ A")", R"("sceneId":"ShowNew")");
        }
        EXPECT_EQ(ReadBytes(page_), expected);
        EXPECT_EQ(done->pairs, c.steps.size());
        EXPECT_EQ(done->buttons, c.kind == NameKind::Filter ? 1 : c.kind == NameKind::Source ? 2 : 3);
    }

    // The scene collection's pairs inside the steps are listed at their steps too, and the profile
    // manifest's.
    WritePage(OlderLayoutPage(buttons));
    const ButtonRows collections = Choose(NameKind::SceneCollection, "Show");
    QStringList steps;
    for (const ButtonRow& row : collections.rows) {
        steps << row.step;
    }
    EXPECT_EQ(steps, (QStringList{"Multi Action, step 3 of 3", "Multi Action Switch, routine 2, step 4 of 4", ""}));
}

// OBS Studio names filters per source: a filter renamed on one source leaves the filter of the same
// name on another source, and the one whose button names no source.
TEST_F(ReplaceKindsTest, AFilterIsRenamedOnItsOwnSourceOnly) {
    const QStringList buttons = {
        R"({"Settings":{"filter":"Compressor","source":"Mic\/Aux"},"UUID":"com.elgato.obsstudio.filter.state"})",
        R"({"Settings":{"filter":"Compressor","source":"Desktop Audio"},"UUID":"com.elgato.obsstudio.filter.state"})",
        R"({"Settings":{"filterName":"Compressor","sourceName":"mic\/Aux"},"UUID":"com.barraider.obstools.filtertoggle"})",
        R"({"Settings":{"filterName":"Compressor"},"UUID":"com.barraider.obstools.filtertoggle"})",
    };
    WritePage(Page(buttons));
    EXPECT_EQ(ListedTexts(Analyse(NameKind::Filter).NamesOf(NameKind::Filter, "Show")),
              (QStringList{"Compressor on Mic/Aux", "Compressor on Desktop Audio", "Compressor"}));

    const ButtonRows rows = Choose(NameKind::Filter, "Compressor", "Show", "Mic/Aux");
    ASSERT_EQ(rows.rows.size(), 2U);
    EXPECT_EQ(rows.rows[0].place, "0,0 Keypad");
    EXPECT_EQ(rows.rows[1].place, "2,0 Keypad");

    const std::optional<ReplaceDone> done = Run(rows);

    ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
    EXPECT_EQ(ReadBytes(page_), Page({QString(buttons[0]).replace("Compressor", "New"), buttons[1],
                                      QString(buttons[2]).replace("Compressor", "New"), buttons[3]}));
    EXPECT_EQ(done->pairs, 2);
    // The questions and the end message name the filter with its source: "Compressor" alone would
    // read as every source's.
    const auto confirmation = [this] {
        const auto shown =
            std::ranges::find(fake_.dialogs.shown, TestDialogs::Shown::Confirmation, &TestDialogs::Shown::kind);
        return shown == fake_.dialogs.shown.end() ? QString() : shown->text;
    };
    EXPECT_TRUE(confirmation().contains("of its buttons reference filter \"Compressor\" on the source \"Mic/Aux\"\r\n"))
        << confirmation().toStdString();
    EXPECT_TRUE(ReplaceDoneMessage(*done).startsWith(
        "\"Compressor\" on the source \"Mic/Aux\" was replaced with \"New\" in 1 profile: "))
        << ReplaceDoneMessage(*done).toStdString();
    WritePage(Page(buttons));
    request_.allProfiles = true;
    ASSERT_TRUE(Run(Choose(NameKind::Filter, "Compressor", "Show", "Mic/Aux")).has_value());
    EXPECT_TRUE(
        confirmation().contains("of their buttons reference filter \"Compressor\" on the source \"Mic/Aux\"\r\n"))
        << confirmation().toStdString();

    // The rewrite keeps to the source by itself, whatever rows it is handed.
    WritePage(Page(buttons));
    json::TJSONDocument document = json::ParseJSONBytes(ReadBytes(page_).toStdString());
    RecordingHooks hooks;
    const RetargetChoice choice{.kind = NameKind::Filter,
                                .oldName = u"Compressor",
                                .newName = u"New",
                                .obsCollection = u"Show",
                                .filterSource = {},
                                .checked = nullptr};
    EXPECT_EQ(RetargetPairs(document, document.Root(), choice, hooks).Pairs(), 1); // the one naming no source
}

// Without a checked row of the request's kind the run would change nothing: refused before
// anything happens, with the kind named. Rows of another kind number other pairs.
TEST_F(ReplaceKindsTest, RefusedWithoutACheckedRowOfTheKind) {
    const QString button =
        R"({"Settings":{"collection":"Show","scene":"Cam","sceneitemname":"Cam"},"UUID":"com.elgato.obsstudio.source"})";
    WritePage(Page({button}));
    const auto before = TreeState(request_.profileFolder);
    const ButtonRows scenes = Choose(NameKind::Scene, "Cam", "Show");
    ASSERT_EQ(scenes.rows.size(), 1U);
    const struct {
        const char* name;
        NameKind kind;
        ButtonRows checked;
    } cases[] = {
        {"every row unchecked", NameKind::Scene, CheckedRows(scenes, {false})},
        {"rows of scenes for a source", NameKind::Source, scenes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request_.kind = c.kind;

        EXPECT_FALSE(Run(c.checked).has_value());

        ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{1});
        EXPECT_EQ(fake_.dialogs.shown[0].text, NothingToReplaceMessage("Cam", c.kind));
        EXPECT_TRUE(fake_.dialogs.shown[0].text.contains(NameKindWord(c.kind) + " \"Cam\""));
        EXPECT_TRUE(TreeState(request_.profileFolder) == before);
    }
}

// Three box-drawing lines (U+2500), as streamers name a separator scene.
const char* const kSeparator = "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80";

// The chosen OBS collection, as OBS Studio writes it: indented, in a file named otherwise than the
// collection, with a separator scene, an input with a filter and the audio device with another.
QByteArray ObsCollection() {
    return QStringLiteral(R"({
    "AuxAudioDevice1": {
        "id": "pulse_input_capture",
        "name": "Mic/Aux",
        "filters": [{"id": "compressor_filter", "name": "Compressor"}]
    },
    "name": "Live - A/B",
    "scene_order": [{"name": "Live"}, {"name": "%1"}],
    "sources": [
        {"id": "scene", "name": "Live", "filters": []},
        {"id": "scene", "name": "%1"},
        {"id": "v4l2_input", "name": "Main Cam", "filters": [{"id": "mask_filter_v2", "name": "Image Mask/Blend"}]}
    ]
})")
        .arg(QString::fromUtf8(kSeparator))
        .toUtf8();
}

// One button of each kind; the names they hold now.
const QStringList kButtonOfEachKind = {
    R"({"Settings":{"scene":"Intro"},"UUID":"com.elgato.obsstudio.scene"})",
    R"({"Settings":{"source":"Mic"},"UUID":"com.elgato.obsstudio.mixeraudio"})",
    R"({"Settings":{"filter":"Blur","source":"Main Cam"},"UUID":"com.elgato.obsstudio.filter.state"})",
};
QString CurrentNameOf(NameKind kind) {
    return kind == NameKind::Scene ? "Intro" : kind == NameKind::Source ? "Mic" : "Blur";
}

// A new scene, source or filter name that the chosen OBS collection lacks is warned about, as
// OBS Studio finds names (exactly, a filter on its own source); No there stops the run.
TEST_F(ReplaceKindsTest, WarnsAboutANewNameTheChosenCollectionLacks) {
    const QString obsFile = locations::ObsSceneCollectionFolder() + "/Live__AB.json";
    ASSERT_TRUE(WriteBytes(obsFile, ObsCollection()));
    WritePage(Page(kButtonOfEachKind));
    const auto before = TreeState(request_.profileFolder);
    const struct {
        const char* why;
        NameKind kind;
        const char* newName;
        const char* filterSource;
        const char* warning; // none: no warning
    } cases[] = {
        {"a separator scene", NameKind::Scene, kSeparator, "", nullptr},
        {"an input is no scene", NameKind::Scene, "Main Cam", "",
         "OBS Studio's scene collection \"Live - A/B\" has no scene named \"Main Cam\".\r\n\r\nOk to continue?"},
        {"a scene in another letter case", NameKind::Scene, "live", "",
         "OBS Studio's scene collection \"Live - A/B\" has no scene named \"live\".\r\n\r\nOk to continue?"},
        {"the audio device", NameKind::Source, "Mic/Aux", "", nullptr},
        {"a scene as a source", NameKind::Source, "Live", "", nullptr},
        {"a source that is not there", NameKind::Source, "Side Cam", "",
         "OBS Studio's scene collection \"Live - A/B\" has no source named \"Side Cam\".\r\n\r\nOk to continue?"},
        {"a filter on its source", NameKind::Filter, "Image Mask/Blend", "Main Cam", nullptr},
        {"the audio device's filter", NameKind::Filter, "Compressor", "Mic/Aux", nullptr},
        {"a filter of any source", NameKind::Filter, "Compressor", "", nullptr},
        {"a filter only on another source", NameKind::Filter, "Image Mask/Blend", "Mic/Aux",
         "OBS Studio's scene collection \"Live - A/B\" has no filter named \"Image Mask/Blend\" on the source "
         "\"Mic/Aux\".\r\n\r\nOk to continue?"},
        {"a filter of a source that is not there", NameKind::Filter, "Compressor", "Gone",
         "OBS Studio's scene collection \"Live - A/B\" has no filter named \"Compressor\" on the source "
         "\"Gone\".\r\n\r\nOk to continue?"},
        {"a filter of no source", NameKind::Filter, "Sharpen", "",
         "OBS Studio's scene collection \"Live - A/B\" has no filter named \"Sharpen\".\r\n\r\nOk to continue?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ButtonRows rows =
            Choose(c.kind, CurrentNameOf(c.kind), "Live - A/B", c.kind == NameKind::Filter ? "Main Cam" : "");
        ASSERT_EQ(rows.rows.size(), 1U);
        request_.newName = QString::fromUtf8(c.newName);
        request_.obsCollectionFile = obsFile;
        request_.filterSource = c.filterSource;
        fake_.dialogs.answers = {false};

        EXPECT_FALSE(Run(rows).has_value());

        ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{2});
        if (c.warning) {
            EXPECT_EQ(fake_.dialogs.shown[1].kind, TestDialogs::Shown::Warning);
            EXPECT_EQ(fake_.dialogs.shown[1].text, QString::fromUtf8(c.warning));
        } else {
            EXPECT_EQ(fake_.dialogs.shown[1].text, Confirmation(rows));
        }
        EXPECT_TRUE(TreeState(request_.profileFolder) == before);
    }

    // Yes at the warning goes on to the confirmation and the run.
    const ButtonRows rows = Choose(NameKind::Filter, "Blur", "Live - A/B", "Main Cam");
    request_.newName = "Compressor"; // the audio device's filter, not the camera's
    const std::optional<ReplaceDone> done = Run(rows);
    ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join("\n").toStdString();
    ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{3});
    EXPECT_EQ(fake_.dialogs.shown[1].kind, TestDialogs::Shown::Warning);
    EXPECT_EQ(fake_.dialogs.shown[2].text, Confirmation(rows));
    EXPECT_EQ(done->pairs, 1);
}

// Without a chosen collection, or with one whose file cannot be read, the window says that the check
// of names is off: Replace asks nothing more than before.
TEST_F(ReplaceKindsTest, NoWarningWhileTheCheckOfNamesIsOff) {
    const QString folder = locations::ObsSceneCollectionFolder();
    ASSERT_TRUE(WriteBytes(folder + "/Broken.json", R"({"name":"Live - A/B","sources":[)"));
    WritePage(Page(kButtonOfEachKind));
    const auto before = TreeState(request_.profileFolder);
    const struct {
        const char* why;
        QString obsCollection;
        QString obsCollectionFile;
    } cases[] = {
        {"no collection chosen", "", ""},
        {"a file cut off", "Live - A/B", folder + "/Broken.json"},
        {"a file gone since", "Live - A/B", folder + "/Live__AB.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ButtonRows rows = Choose(NameKind::Scene, "Intro", c.obsCollection);
        ASSERT_EQ(rows.rows.size(), 1U);
        request_.newName = "Nowhere";
        request_.obsCollectionFile = c.obsCollectionFile;
        fake_.dialogs.answers = {false};

        EXPECT_FALSE(Run(rows).has_value());

        ASSERT_EQ(fake_.dialogs.shown.size(), std::size_t{2});
        EXPECT_EQ(fake_.dialogs.shown[1].text, Confirmation(rows));
        EXPECT_TRUE(TreeState(request_.profileFolder) == before);
    }
}

} // namespace
