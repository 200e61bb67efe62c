// The button list: where a pair that names a scene collection sits in a page (keys, dials,
// multi-action steps two levels down, folders), the rows shown for a name, and that they are exactly
// the pairs Replace changes.

#include "core/analysis/analysed_buttons.h"
#include "core/analysis/file_analysis.h"
#include "core/analysis/profile_analysis.h"
#include "core/qt_text.h"
#include "core/replace/pair_retarget.h"
#include "listed_texts.h"
#include "recording_hooks.h"
#include "tests/data/real_profiles.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// A failed parse is recorded as a non-fatal failure with the text printed, and the document is
// still returned. Callers then go on with whatever its Root() gives, so a typo in a test's JSON
// shows up as this failure first, ahead of the mismatches it causes further on.
json::TJSONDocument Parse(const char* text) {
    json::TJSONDocument document = json::ParseJSONBytes(text);
    EXPECT_TRUE(document) << text;
    return document;
}

// Runs the analysis for the key name "collection" with throwaway hooks and keeps just the page
// contents; the list of found values is dropped. Tests that need that list call AnalyseFile
// themselves. No kind is passed, so this is the scene collection analysis, unlike the calls with
// NameKind::Scene further down.
PageContents ReadPageContents(const json::TJSONValue* root) {
    RecordingHooks hooks;
    return AnalyseFile(root, u"collection", hooks).contents;
}

// The parsed document is destroyed on return while the tests go on reading the result, so
// PageContents must own its texts and may not point into the JSON tree.
PageContents Read(const char* text) {
    const json::TJSONDocument document = Parse(text);
    return ReadPageContents(document.Root());
}

// A V3 page: two keys, a folder, a multi-action whose second step names the collection (with the
// empty second routine the application writes after a Multi Action's steps), a dial.
constexpr const char* kPage = R"({"Controllers":[
  {"Actions":{
    "0,0":{"Name":"Scene","Settings":{"collection":"Main","scene":"Intro"},"State":1,
           "States":[{"Title":"off"},{"Title":"Intro"}],"UUID":"com.elgato.obsstudio.scene"},
    "2,1":{"Name":"","Settings":{"SceneCollectionName":"MAIN"},"States":[{}],
           "UUID":"com.barraider.obstools.setscenecollection"},
    "3,0":{"Name":"Create Folder","Settings":{"ProfileUUID":"6f1a1a38-1d2e-4b0e-9a55-0a7b3c1d2e3f"},
           "States":[{"Title":"Scenes"}],"UUID":"com.elgato.streamdeck.profile.openchild"},
    "1,1":{"Name":"Multi Action","Settings":{},"States":[{"Title":"Go live"}],
           "UUID":"com.elgato.streamdeck.multiactions.routine",
           "Actions":[{"Actions":[{"Name":"Delay","Settings":{"delay":500}},
                                  {"Name":"Scene","Settings":{"collection":"main","scene":"Live"}},
                                  {"Name":"Record","Settings":{"collection":"Other"}}]},
                      {"Actions":[]}]}},
   "Type":"Keypad"},
  {"Actions":{"1,0":{"Name":"Volume","Settings":{"sceneCollection":"Main"},"States":[{"Title":"Mic"}]}},
   "Type":"Encoder"}],
 "Icon":"","Name":""})";

// Pairs are expected in document order, with their values in the case the page spells them:
// "Main", "MAIN" and "main" stay three different texts here. Matching that ignores case comes in
// later, when rows are asked for.
TEST(PageContents, FindsEachPairWithItsButton) {
    const PageContents page = Read(kPage);
    EXPECT_TRUE(page.isPage);
    struct Expected {
        const char* key;
        const char* value;
        const char* controller;
        const char* position;
        const char* action;
        const char* title;
        int step;
        const char* stepAction;
    };
    // Step numbers count from 0 and -1 stands for a pair that is no step. In the first row the
    // title is "Intro" and not "off", because "State":1 picks the second entry of "States". The
    // action at 2,1 is listed by its UUID where the others go by their Name. For the steps of 1,1,
    // the action and title are those of the whole button and the step's own name is kept apart.
    const Expected expected[] = {
        {"collection", "Main", "Keypad", "0,0", "Scene", "Intro", -1, ""},
        {"SceneCollectionName", "MAIN", "Keypad", "2,1", "com.barraider.obstools.setscenecollection", "", -1, ""},
        {"collection", "main", "Keypad", "1,1", "Multi Action", "Go live", 1, "Scene"},
        {"collection", "Other", "Keypad", "1,1", "Multi Action", "Go live", 2, "Record"},
        {"sceneCollection", "Main", "Encoder", "1,0", "Volume", "Mic", -1, ""},
    };
    // Fatal on a mismatch, because the loop uses the same index for both lists and a longer result
    // would read past the end of the expected array.
    ASSERT_EQ(page.pairs.size(), std::size(expected));
    for (std::size_t i = 0; i < page.pairs.size(); ++i) {
        SCOPED_TRACE(i);
        const SceneCollectionPair& pair = page.pairs[i];
        EXPECT_EQ(pair.key, expected[i].key);
        EXPECT_EQ(pair.value, expected[i].value);
        EXPECT_TRUE(pair.place.inButton);
        EXPECT_EQ(pair.place.controller, expected[i].controller);
        EXPECT_EQ(pair.place.position, expected[i].position);
        EXPECT_EQ(pair.place.action.name, expected[i].action);
        EXPECT_EQ(pair.place.action.title, expected[i].title);
        EXPECT_EQ(pair.place.step, expected[i].step);
        EXPECT_EQ(pair.place.stepAction.name, expected[i].stepAction);
        // Both collection steps lie in the first routine, number 0, which holds three steps:
        // Delay, Scene, Record. The Delay names no collection but still takes number 0, which is
        // why the Scene step is 1. The empty second routine adds nothing to the count.
        if (pair.place.step >= 0) {
            EXPECT_EQ(pair.place.steps, 3);
            EXPECT_EQ(pair.place.routine, 0);
        }
    }
    // The key at 3,0 yields no pair, only a folder entry: the UUID of the page it opens and its
    // own title. That entry is what lets another file's page be named after this key.
    ASSERT_EQ(page.folders.size(), 1u);
    EXPECT_EQ(page.folders[0].pageUuid, "6f1a1a38-1d2e-4b0e-9a55-0a7b3c1d2e3f");
    EXPECT_EQ(page.folders[0].title, "Scenes");
}

TEST(PageContents, OtherLayoutsAndFiles) {
    // The oldest layout: one keypad's actions at the top of the page.
    const PageContents legacy = Read(R"({"Actions":{"4,2":{"Name":"Scene","Settings":{"sceneCollection":"id"},
                                         "States":[{"Title":"END"}]}},"Name":"Stream","Version":"1.0"})");
    ASSERT_EQ(legacy.pairs.size(), 1u);
    EXPECT_TRUE(legacy.isPage);
    // Nothing in this layout says which controller the actions belong to, so the place falls back
    // to "Keypad".
    EXPECT_EQ(legacy.pairs[0].place.controller, "Keypad");
    EXPECT_EQ(legacy.pairs[0].place.position, "4,2");
    EXPECT_EQ(legacy.pairs[0].place.action.title, "END");

    // A profile manifest: its page order; a pair in it lies in no button.
    const PageContents manifest =
        Read(R"({"Name":"P","Pages":{"Current":"b","Pages":["a","b"]},"collection":"Main","Version":"3.0"})");
    EXPECT_FALSE(manifest.isPage);
    // The order comes from the "Pages" array alone; "Current" is "b" here and does not move that
    // page to the front.
    EXPECT_EQ(manifest.pageOrder, (QStringList{"a", "b"}));
    ASSERT_EQ(manifest.pairs.size(), 1u);
    EXPECT_FALSE(manifest.pairs[0].place.inButton);

    // A key whose value holds another key: the inner pair lies inside an outer one of the same value
    // only where the two values are the same text; a pair beside it of the same value holds nothing.
    const PageContents nested = Read(
        R"([{"collection":{"sceneCollection":"Main","x":{"collection":"main"},"sceneCollection":""}},"collection"])");
    // The four are the outer "collection", whose value is an object, and the three pairs found
    // within that object. An outer pair comes before those it holds. The key "sceneCollection"
    // repeats in one object and both entries count, so the reader may not collapse duplicate keys.
    // The plain string "collection" at the end of the array is a value, not a key, and gives no
    // pair.
    ASSERT_EQ(nested.pairs.size(), 4u);
    EXPECT_FALSE(nested.pairs[0].insideSameKeyValue);
    EXPECT_FALSE(nested.pairs[1].insideSameKeyValue);
    // "main" at index 2 follows the pair with "Main", but the two are neighbours under the outer
    // object, not one inside the other, so equal text ignoring case is not enough to set the flag.
    EXPECT_FALSE(nested.pairs[2].insideSameKeyValue);
    EXPECT_TRUE(nested.pairs[3].insideSameKeyValue);

    // A document without a root is accepted and yields no pairs, so a caller need not check for
    // null first.
    EXPECT_TRUE(ReadPageContents(nullptr).pairs.empty());
}

// Folder names are brought to the lower-case UUID form in which manifests list their pages, so the
// two can be compared as plain text. The ".sdProfile" ending is cut off and the V2 form is
// decoded. A name that fits none of the layouts comes back unchanged, with its capitals kept, as
// "Added" shows. The last case differs from the V2 name in its final letter alone and is no longer
// decoded: looking like a V2 name does not suffice.
TEST(PageUuidOfFolder, EveryLayoutsFolderName) {
    const struct {
        const char* folder;
        const char* uuid;
    } cases[] = {
        {"6F1A1A38-1D2E-4B0E-9A55-0A7B3C1D2E3F", "6f1a1a38-1d2e-4b0e-9a55-0a7b3c1d2e3f"},           // V3
        {"3835878C-3BAB-485F-B6EC-A68171CB1C6B.sdProfile", "3835878c-3bab-485f-b6ec-a68171cb1c6b"}, // oldest
        {"4JKNWA5FR94RP15C8MNQV3O27SZ", "24e97fa8-afda-49bc-84ac-45afaf0f023f"},                    // V2
        {"Added", "Added"},
        {"4JKNWA5FR94RP15C8MNQV3O27SY", "4JKNWA5FR94RP15C8MNQV3O27SY"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageUuidOfFolder(c.folder), c.uuid) << c.folder;
    }
}

// Every page that a real V2 profile's manifest lists has the folder that the name stands for.
TEST(PageUuidOfFolder, RealProfilesPagesAreTheirFolders) {
    QUORVEL_GTEST_REQUIRE_REAL_PROFILES();
    int checked = 0;
    for (const char* fixture : {"gingerpauls-streamlabs-v2", "joshmedeski-obs-v2", "foliue-obs-export-v2"}) {
        const QDir root(QString::fromStdString(testdata::RealProfilesFolder().string()) + u'/' +
                        QString::fromLatin1(fixture));
        // value(0) gives an empty string when no folder matches, so an incomplete fixture ends in
        // the failed open below instead of an access out of range.
        const QString profile = root.entryList({"*.sdProfile"}, QDir::Dirs).value(0);
        QFile manifest(root.filePath(profile + "/manifest.json"));
        ASSERT_TRUE(manifest.open(QIODevice::ReadOnly)) << fixture;
        const QByteArray bytes = manifest.readAll();
        const json::TJSONDocument document = json::ParseJSONBytes(bytes.toStdString());
        const PageContents contents = ReadPageContents(document.Root());
        QStringList folderUuids;
        // Collects all page folders of the profile in UUID form. The check runs one way: each
        // listed page needs a folder, but a folder that the manifest does not list is no error,
        // since pages opened by a folder key are not in the page order.
        for (const QString& folder :
             QDir(root.filePath(profile + "/Profiles")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            folderUuids << PageUuidOfFolder(folder);
        }
        for (const QString& page : contents.pageOrder) {
            // contains compares with case, so this also holds both sides to the same lower-case
            // spelling.
            EXPECT_TRUE(folderUuids.contains(page)) << fixture << ": " << page.toStdString();
            ++checked;
        }
    }
    // The total over the three fixtures keeps the test from passing on nothing: if the page order
    // were read as empty, the loop above would make no check at all.
    EXPECT_EQ(checked, 6);
}

// A profile of three pages (the second named), a folder, and a file that is no page.
AnalysedButtons ThreePageProfile() {
    AnalysedButtons buttons;
    // Ends in a slash, so top + relative is a full path and the part after it is what a file that
    // is no page is shown by, as in "manifest.json".
    const QString top = "/p/A.sdProfile/";
    const int profile = buttons.AddProfile("Alpha", top);
    const auto add = [&](const QString& relative, const char* text) {
        const json::TJSONDocument document = Parse(text);
        buttons.AddFile(profile, top + relative, ReadPageContents(document.Root()));
    };
    // The manifest sets the numbering: 11111111 is page 1, aaaaaaaa page 2, 99999999 page 3. The
    // files below are added in another order and with upper-case folder names, so a page number
    // taken from the order of adding, or a comparison with case, would show. Its own "collection"
    // pair lies outside buttons and becomes the one "other pair".
    add("manifest.json", R"({"Name":"Alpha","Pages":{"Pages":["11111111-2222-3333-4444-555555555555",
        "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee","99999999-2222-3333-4444-555555555555"]},"collection":"main"})");
    add("Profiles/AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE/manifest.json",
        R"({"Controllers":[{"Actions":{"0,1":{"Name":"Scene","Settings":{"collection":"Main"}}},"Type":"Keypad"}],
            "Name":"Ending"})");
    // This page holds the folder key whose ProfileUUID, in lower case, is the folder name of the
    // next file. That page has no name of its own and is not in the manifest's order, so its label
    // has to come from this key's title.
    add("Profiles/11111111-2222-3333-4444-555555555555/manifest.json", kPage);
    add("Profiles/6F1A1A38-1D2E-4B0E-9A55-0A7B3C1D2E3F/manifest.json",
        R"({"Controllers":[{"Actions":{"10,0":{"Name":"Scene","Settings":{"collection":"MAIN"},
            "States":[{"Title":"Cam\nFull"}]}},"Type":"Keypad"}],"Name":""})");
    // A page without buttons: it takes a place in the page order but must give no row.
    add("Profiles/99999999-2222-3333-4444-555555555555/manifest.json", R"({"Controllers":[],"Name":""})");
    // Runs after the last AddFile, because a page's label can depend on other files: "Page 1" on
    // the manifest's order, "Folder "Scenes"" on the page with the key that opens it.
    buttons.NamePages();
    return buttons;
}

// Asks for "Main" and expects the pairs spelled "main" and "MAIN" too. Rows come in the order the
// files were added and, within a file, in document order; the order for display is carried beside
// them in pageOrder and placeOrder.
TEST(AnalysedButtons, RowsOfAName) {
    const AnalysedButtons buttons = ThreePageProfile();
    const ButtonRows rows = buttons.RowsFor("Main");
    struct Expected {
        const char* page;
        const char* place;
        const char* action;
        const char* step;
        const char* title;
    };
    // A pair outside buttons has no place and shows its key in quotes as the action. For a step,
    // the action is the step's name, while the button's name moves into the step text; the stored
    // step 1 is shown as "step 2 of 3", counted from 1. The title stays the button's, line break
    // included.
    const Expected expected[] = {
        {"manifest.json", "", "\"collection\" pair", "", ""},
        {"Ending", "0,1 Keypad", "Scene", "", ""},
        {"Page 1", "0,0 Keypad", "Scene", "", "Intro"},
        {"Page 1", "2,1 Keypad", "com.barraider.obstools.setscenecollection", "", ""},
        {"Page 1", "1,1 Keypad", "Scene", "Multi Action, step 2 of 3", "Go live"},
        {"Page 1", "1,0 Encoder", "Volume", "", "Mic"},
        {"Folder \"Scenes\"", "10,0 Keypad", "Scene", "", "Cam\nFull"},
    };
    ASSERT_EQ(rows.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        SCOPED_TRACE(i);
        const ButtonRow& row = rows.rows[i];
        EXPECT_EQ(row.profile, "Alpha");
        EXPECT_EQ(row.page, QDir::toNativeSeparators(expected[i].page));
        EXPECT_EQ(row.place, expected[i].place);
        EXPECT_EQ(row.action, expected[i].action);
        EXPECT_EQ(row.step, expected[i].step);
        EXPECT_EQ(row.title, expected[i].title);
    }
    // One button on "Ending", four on page 1 and one in the folder make 6; the manifest's pair is
    // counted apart. Together they are the 7 rows.
    EXPECT_EQ(rows.buttons, 6);
    EXPECT_EQ(rows.otherPairs, 1);
    EXPECT_EQ(ButtonCountLine(rows), "6 buttons and 1 other pair in 1 profile");
    // The list's order: numbered pages first, then folders, then other files; keys before dials.
    const auto before = [&](std::size_t a, std::size_t b) {
        // The tie compares the page first and looks at the place only for rows of the same page.
        return std::tie(rows.rows[a].pageOrder, rows.rows[a].placeOrder) <
               std::tie(rows.rows[b].pageOrder, rows.rows[b].placeOrder);
    };
    // Row 2 is on page 1, row 1 on page 2, row 6 in the folder and row 0 in the manifest, so the
    // chain runs 2, 1, 6, 0. Rows 4 and 5 share page 1, where the key at 1,1 goes before the dial
    // at 1,0.
    EXPECT_TRUE(before(2, 1) && before(1, 6) && before(6, 0) && before(4, 5));

    EXPECT_EQ(ButtonCountLine(buttons.RowsFor("Other")), "1 button in 1 profile");
    EXPECT_EQ(ButtonCountLine(buttons.RowsFor("Nowhere")), "No button holds this name in a pair that Replace changes");
    // Ignoring case does not extend to accents: "ä" is not taken for "a".
    EXPECT_TRUE(buttons.RowsFor("mäin").rows.empty());
}

TEST(AnalysedButtons, OneRowPerButtonAndProfilesCounted) {
    AnalysedButtons buttons;
    const int a = buttons.AddProfile("A", "/p/A.sdProfile/");
    const int b = buttons.AddProfile("B", "/p/B.sdProfile/");
    // The first key holds the name twice, under two keys of its settings, and the second key once.
    // That is three pairs but two buttons.
    const char* twoKeys = R"({"Controllers":[{"Actions":{"0,0":{"Name":"Scene","Settings":{"collection":"Main",
        "sceneCollection":"Main"}},"1,0":{"Name":"Scene","Settings":{"collection":"Main"}}},"Type":"Keypad"}]})";
    for (const auto& [profile, path] : {std::pair{a, QString("/p/A.sdProfile/Profiles/X/manifest.json")},
                                        std::pair{b, QString("/p/B.sdProfile/Profiles/Y/manifest.json")}}) {
        const json::TJSONDocument document = Parse(twoKeys);
        buttons.AddFile(profile, path, ReadPageContents(document.Root()));
    }
    buttons.NamePages();
    const ButtonRows rows = buttons.RowsFor("main");
    // Two buttons in each of two profiles. Counting pairs would give 6, so this fails if a button
    // gets a row for each of its pairs.
    EXPECT_EQ(rows.rows.size(), 4u);
    EXPECT_EQ(ButtonCountLine(rows), "4 buttons in 2 profiles");
    // The first two rows are profile A's, so index 2 is the first of B.
    EXPECT_EQ(rows.rows[2].profile, "B");
    EXPECT_EQ(rows.rows[2].page, "Y"); // a folder no manifest names
}

// For every name a document holds, the list has rows in exactly the files Replace changes, and as
// many as Replace changes pairs where each button holds one; also where a key holds another key.
TEST(AnalysedButtons, RowsAreWhatReplaceChanges) {
    // Each text covers a shape where list and rewrite could drift apart: a real page, a key held
    // in another's value, an array as value with a key in capitals, the same 7 as text and as a
    // number beside a boolean, and steps spread over two routines. The test does not say which of
    // these count as pairs, just that both sides agree.
    const char* documents[] = {
        kPage,
        R"({"collection":{"collection":"Main","x":"Main"},"sceneCollection":"Main"})",
        R"({"sceneCollection":[{"collection":"a"},{"SCENECOLLECTION":"A"}],"collection":""})",
        R"([{"Actions":{"0,0":{"Settings":{"collection":"7"}}}},{"collection":7},{"collection":true}])",
        R"({"Controllers":[{"Actions":{"0,0":{"Actions":[{"Actions":[{"Settings":{"collection":"x"}}]},
            {"Actions":[{"Settings":{"collection":"X"}}]}]}}}]})",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const json::TJSONDocument document = Parse(text);
        AnalysedButtons buttons;
        const int profile = buttons.AddProfile("P", "/p/");
        const PageContents contents = ReadPageContents(document.Root());
        buttons.AddFile(profile, "/p/f.json", contents);
        buttons.NamePages();
        for (const SceneCollectionPair& pair : contents.pairs) {
            if (pair.value.isEmpty()) {
                continue; // Replace never runs with an empty current name
            }
            // RetargetPairs rewrites the document it is given, so each name gets a fresh parse; on
            // a reused copy, pairs renamed in an earlier round would no longer match.
            json::TJSONDocument copy = Parse(text);
            RecordingHooks hooks;
            // The rewrite reports the numbers of the pairs it changed. They count along the
            // document as contents.pairs does, which is what makes them comparable with the
            // numbers in the rows.
            const RetargetResult changed = RetargetPairs(copy, copy.Root(), ToView(pair.value), u"New", hooks);
            const ButtonRows rows = buttons.RowsFor(pair.value);
            // The rewrite changes exactly the pairs the rows stand for, so its count is theirs.
            const std::set<int> changedPairs(changed.changed.begin(), changed.changed.end());
            // Compared as sets by file path: which pairs are touched matters here, not the order
            // in which the rows list them.
            EXPECT_EQ(PairsOf(rows.rows), (PairNumbers{{"/p/f.json", changedPairs}})) << pair.value.toStdString();
            // Counts again from the changed pairs what the rows announced beforehand, so the
            // number shown before Replace and the one reported after it come out the same.
            const PairCount count = CountPairs(rows.rows, {{"/p/f.json", changedPairs}});
            EXPECT_EQ(count.buttons, rows.buttons) << pair.value.toStdString();
            EXPECT_EQ(count.otherPairs, rows.otherPairs) << pair.value.toStdString();
        }
    }
}

} // namespace

namespace {

// The names of a kind as buttons and multi-action steps hold them: the found list in document order,
// the pairs with their places and what their settings name, and nothing of a file outside buttons.
TEST(AnalysedButtons, AKindsNamesWithTheirKeysAndCollections) {
    // The second step uses the older settings, where "sceneId" is the collection name followed
    // directly by the scene name: "ShowIntro" with "sceneCollection" "Show" means the scene
    // "Intro". The first step names a scene but no collection, and "sceneitemname" on the Source
    // key belongs to another kind.
    const char* page = R"({"Controllers":[{"Actions":{
        "0,0":{"Name":"Source","Settings":{"collection":"Show","scene":"Cam","sceneitemname":"Cam"},
               "UUID":"com.elgato.obsstudio.source"},
        "1,0":{"Name":"Multi","Settings":{},"UUID":"com.elgato.streamdeck.multiactions.routine",
               "Actions":[{"Actions":[{"Name":"Scene","Settings":{"scene":"CAM"},"UUID":"com.elgato.obsstudio.scene"},
                                      {"Name":"Old","Settings":{"sceneCollection":"Show","sceneId":"ShowIntro"},
                                       "UUID":"com.elgato.streamdeck.obs.scene"}]}]}},
        "Type":"Keypad"}],"Name":"Page"})";
    const char* outside = R"({"Settings":{"scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"})";
    AnalysedButtons buttons;
    const int profile = buttons.AddProfile("P", "/p/");
    RecordingHooks hooks;
    const json::TJSONDocument pageDocument = Parse(page);
    const FileAnalysis analysis = AnalyseFile(pageDocument.Root(), u"collection", hooks, NameKind::Scene);
    // Names differing in case are both kept at this stage, and "Intro" is already cut out of
    // "ShowIntro". The "Cam" under "sceneitemname" is not among them, which is why the counter
    // below is 3 and not 4.
    EXPECT_EQ(analysis.found.values, (QStringList{"Cam", "CAM", "Intro"}));
    EXPECT_EQ(analysis.found.matchCounter, 3);
    EXPECT_TRUE(analysis.contents.pairs.empty()); // no scene collection pairs for another kind
    buttons.AddFile(profile, "/p/Profiles/X/manifest.json", analysis.contents);
    const json::TJSONDocument outsideDocument = Parse(outside);
    const FileAnalysis notAButton = AnalyseFile(outsideDocument.Root(), u"collection", hooks, NameKind::Scene);
    // This object has the settings and UUID of a scene action but lies in no button, so its name
    // is not collected. For scene collections a pair outside buttons does count.
    EXPECT_TRUE(notAButton.found.values.isEmpty());
    buttons.AddFile(profile, "/p/other.json", notAButton.contents);
    buttons.NamePages();

    // The step with "CAM" names no collection and so fits each one asked for. Under "show" it
    // merges with "Cam", which differs in case alone; under "Other" it is the one name left.
    EXPECT_EQ(ListedTexts(buttons.NamesOf(NameKind::Scene, "show")), (QStringList{"Cam", "Intro"}));
    EXPECT_EQ(ListedTexts(buttons.NamesOf(NameKind::Scene, "Other")), QStringList{"CAM"});
    EXPECT_TRUE(buttons.NamesOf(NameKind::Source, "Show").empty()); // analysed for scenes only
    // Without a kind, RowsFor looks for scene collections, so a scene's name finds nothing.
    EXPECT_TRUE(buttons.RowsFor("Cam").rows.empty());

    const ButtonRows rows = buttons.RowsFor("cam", NameKind::Scene, "Show");
    ASSERT_EQ(rows.rows.size(), 2U);
    EXPECT_EQ(rows.rows[0].place, "0,0 Keypad");
    EXPECT_EQ(rows.rows[0].action, "Source");
    EXPECT_EQ(rows.rows[0].key, "scene");
    EXPECT_EQ(rows.rows[0].collection, QString("Show"));
    // Pair numbers run through the file's pairs of this kind in document order: "Cam" is 0, "CAM"
    // 1 and "Intro" 2. CheckedRows and the rewrite identify pairs by these numbers.
    EXPECT_EQ(rows.rows[0].pairs, std::vector<int>{0});
    EXPECT_EQ(rows.rows[1].place, "1,0 Keypad");
    EXPECT_EQ(rows.rows[1].action, "Scene");
    EXPECT_EQ(rows.rows[1].step, "Multi, step 1 of 2");
    // No value, as opposed to a text, marks a pair whose settings name no collection.
    EXPECT_EQ(rows.rows[1].collection, std::nullopt);
    EXPECT_EQ(rows.rows[1].pairs, std::vector<int>{1});
    EXPECT_EQ(ButtonCountLine(rows), "2 buttons in 1 profile");
    // The flags go by row position: false drops the row at 0,0 and true keeps the step at 1,0.
    EXPECT_EQ(ButtonCountLine(CheckedRows(rows, {false, true})), "1 button in 1 profile");
    // A row without a flag counts as unchecked, so an empty list keeps no row.
    EXPECT_EQ(ButtonCountLine(CheckedRows(rows, {})), "No button holds this name in a pair that Replace changes");
    const ButtonRows intro = buttons.RowsFor("Intro", NameKind::Scene, "Show");
    ASSERT_EQ(intro.rows.size(), 1U);
    EXPECT_EQ(intro.rows[0].key, "sceneId");
    EXPECT_EQ(intro.rows[0].pairs, std::vector<int>{2});
}

// With every row of a scene collection name checked, the rewrite is byte for byte the rewrite of
// every pair that holds the name; with one row checked it changes that row's pairs (and the older
// settings' ids beside them) only.
TEST(AnalysedButtons, CheckedRowsAreWhatReplaceChanges) {
    // The third text mixes the hard cases: an older id placed before its collection and one placed
    // after it, a button with two pairs of the name, and a pair with an id outside buttons. The
    // fourth puts two steps in one button, spelled "Main" and "main".
    const char* documents[] = {
        kPage,
        R"({"collection":{"collection":"Main","x":"Main"},"sceneCollection":"Main"})",
        R"({"Actions":{"0,0":{"Settings":{"sceneId":"MainCam","sceneCollection":"main","sourceId":"Main"}},
            "1,0":{"Settings":{"sceneCollection":"Main","sceneId":"MainCam","collection":"Main"}}},
            "sceneCollection":"Main","sceneId":"MainX"})",
        R"({"Controllers":[{"Actions":{"0,0":{"Actions":[{"Actions":[{"Settings":{"collection":"Main"}},
            {"Settings":{"collection":"main"}}]}]}}}]})",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const json::TJSONDocument document = Parse(text);
        AnalysedButtons buttons;
        buttons.AddFile(buttons.AddProfile("P", "/p/"), "/p/f.json", ReadPageContents(document.Root()));
        buttons.NamePages();
        const ButtonRows rows = buttons.RowsFor("Main");
        // Without rows the loops below would have nothing to compare and the test would pass
        // empty.
        ASSERT_FALSE(rows.rows.empty());
        RecordingHooks hooks;

        json::TJSONDocument every = Parse(text);
        // The short form takes no selection and rewrites each pair that holds the name; its result
        // is the yardstick for the runs with checked rows.
        const RetargetResult everyCount = RetargetPairs(every, every.Root(), u"Main", u"New", hooks);
        std::set<int> all;
        for (const ButtonRow& row : rows.rows) {
            all.insert(row.pairs.begin(), row.pairs.end());
        }
        // Parsed anew from the same text, so the pair numbers taken from the analysis still point
        // at the same pairs. The same goes for each single-row run below.
        json::TJSONDocument checked = Parse(text);
        // The selection is passed by pointer, so the set has to outlive the call.
        const RetargetResult checkedCount = RetargetPairs(checked, checked.Root(),
                                                          {.kind = NameKind::SceneCollection,
                                                           .oldName = u"Main",
                                                           .newName = u"New",
                                                           .obsCollection = {},
                                                           .filterSource = {},
                                                           .checked = &all},
                                                          hooks);
        // Comparing the written text also catches a change in key order or in a value that neither
        // result reports.
        EXPECT_EQ(json::ToUtf8(*checked.Root()), json::ToUtf8(*every.Root()));
        EXPECT_EQ(checkedCount.changed, everyCount.changed);
        EXPECT_EQ(checkedCount.olderIds, everyCount.olderIds);

        int pairsOneByOne = 0;
        for (const ButtonRow& row : rows.rows) {
            const std::set<int> one(row.pairs.begin(), row.pairs.end());
            json::TJSONDocument single = Parse(text);
            const RetargetResult count = RetargetPairs(single, single.Root(),
                                                       {.kind = NameKind::SceneCollection,
                                                        .oldName = u"Main",
                                                        .newName = u"New",
                                                        .obsCollection = {},
                                                        .filterSource = {},
                                                        .checked = &one},
                                                       hooks);
            // Checking one row must leave all other pairs alone, even those with the same name in
            // the same button's other steps.
            EXPECT_EQ(count.changed, row.pairs) << row.place.toStdString();
            const PairCount rowCount = CountPairs(rows.rows, {{"/p/f.json", one}});
            // One checked row counts as one thing, either a button or another pair. The button at
            // 1,0 in the third text has two pairs and still counts once.
            EXPECT_EQ(rowCount.buttons + rowCount.otherPairs, 1) << row.place.toStdString();
            pairsOneByOne += count.Pairs();
        }
        // The single-row counts add up to the full rewrite's, so no pair is claimed by two rows
        // and none is left without a row.
        EXPECT_EQ(pairsOneByOne, everyCount.Pairs());
    }
}

} // namespace

namespace {

// The scene collection values of the real profiles, as the names list offers them: the Streamlabs
// plugin's ids marked and after OBS Studio's names; a value that an OBS Studio button also holds is a
// name, whatever else holds it.
TEST(AnalysedButtons, StreamlabsIdsAreMarkedApartFromObsNames) {
    // "Both" appears first on a Streamlabs key and then in an OBS step inside a multi-action that
    // keeps its steps under "Settings" and "Routine". The step's own UUID has to decide, since the
    // button around it is neither plugin's.
    const char* page = R"({"Controllers":[{"Actions":{
        "0,0":{"Settings":{"sceneCollection":"18491a28-f4b4-4ffa-ae2f-b49716955934","sceneId":"scene_3b60"},
               "UUID":"com.elgato.streamdeck.streamlabsobs.scene"},
        "1,0":{"Settings":{"collection":"Show"},"UUID":"com.elgato.obsstudio.record"},
        "2,0":{"Settings":{"sceneCollection":"Both"},"UUID":"com.elgato.streamdeck.streamlabsobs.scene"},
        "3,0":{"Settings":{"Routine":[{"Settings":{"sceneCollection":"Both"},"UUID":"com.elgato.streamdeck.obs.scene"}]},
               "UUID":"com.elgato.streamdeck.multiactions.routine"}},
        "Type":"Keypad"}]})";
    AnalysedButtons buttons;
    const int profile = buttons.AddProfile("P", "/p/");
    const json::TJSONDocument document = Parse(page);
    RecordingHooks hooks;
    const FileAnalysis analysis = AnalyseFile(document.Root(), u"collection", hooks);
    buttons.AddFile(profile, "/p/Profiles/X/manifest.json", analysis.contents);
    buttons.NamePages();

    // The id stands first on the page but is moved behind the names, which keep their document
    // order. WithoutRepeats is needed because "Both" is found twice.
    EXPECT_EQ(ListedTexts(buttons.ListedCollectionValues(WithoutRepeats(analysis.found.values))),
              (QStringList{"Show", "Both", "18491a28-f4b4-4ffa-ae2f-b49716955934 (Streamlabs id)"}));
    // The value need not be spelled as the page has it: the mark is looked up ignoring case, while
    // the name comes back as it was passed in.
    const std::vector<ListedName> listed = buttons.ListedCollectionValues({"18491A28-F4B4-4FFA-AE2F-B49716955934"});
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_TRUE(listed[0].streamlabsId); // ASCII case ignored, as the values are compared
    EXPECT_EQ(listed[0].name, "18491A28-F4B4-4FFA-AE2F-B49716955934");
}

TEST(AnalysedButtons, RealStreamlabsProfilesHoldOnlyIds) {
    QUORVEL_GTEST_REQUIRE_REAL_PROFILES();
    for (const char* fixture : {"gingerpauls-streamlabs-v2", "gingerpauls-streamlabs-legacy"}) {
        SCOPED_TRACE(fixture);
        const QDir root(QString::fromStdString(testdata::RealProfilesFolder().string()) + u'/' +
                        QString::fromLatin1(fixture));
        AnalysedButtons buttons;
        const int profile = buttons.AddProfile(fixture, root.absolutePath() + u'/');
        QStringList found;
        // Walks the whole profile tree in whatever order the file system gives. That is harmless
        // here, since the check looks at each value's mark and not at the order of the list.
        QDirIterator files(root.absolutePath(), {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const json::TJSONDocument document = json::ParseJSONBytes(file.readAll().toStdString());
            RecordingHooks hooks;
            // Not const, so that its contents can be moved into the button list below; the found
            // values are copied out before that. NamePages is not called in this test, because
            // listing the values uses no page labels.
            FileAnalysis analysis = AnalyseFile(document.Root(), u"collection", hooks);
            found << analysis.found.values;
            buttons.AddFile(profile, file.fileName(), std::move(analysis.contents));
        }
        const std::vector<ListedName> listed = buttons.ListedCollectionValues(WithoutRepeats(found));
        // Makes sure the fixture gave values at all; on an empty list the loop would check
        // nothing.
        ASSERT_FALSE(listed.empty());
        for (const ListedName& name : listed) {
            EXPECT_TRUE(name.streamlabsId) << name.name.toStdString();
        }
    }
}

} // namespace
