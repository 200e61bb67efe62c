// The names of scenes, sources and filters that buttons hold: which pairs of an action's settings
// count as each kind, per plugin, and the rewrite of one of them inside a whole page.

#include "core/name_kinds.h"
#include "core/qt_text.h"
#include "tests/data/real_profiles.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// Every object of the tree that has a "UUID" and "Settings", as pages list their actions and the
// steps of their multi-actions.
void CollectActions(json::TJSONValue* value, std::vector<json::TJSONObject*>& actions) {
    // A null value passes both tests and ends the recursion, so callers may hand over a missing
    // root or child. An array contributes only what its items hold and is not recorded itself.
    if (json::TJSONArray* array = value ? value->AsArray() : nullptr) {
        for (json::TJSONValue* item : array->Items()) {
            CollectActions(item, actions);
        }
    }
    json::TJSONObject* object = value ? value->AsObject() : nullptr;
    if (!object) {
        return;
    }
    // Both flags are gathered over the whole loop because the two pairs may come in either order,
    // with others between them. Only the presence of the names counts here, not the types of their
    // values, so an object with "Settings":null is still collected.
    bool uuid = false;
    bool settings = false;
    for (json::TJSONPair& pair : object->Pairs()) {
        uuid = uuid || pair.Name() == u"UUID";
        settings = settings || pair.Name() == u"Settings";
        // Going into every pair, including "Settings", is what reaches the steps nested inside a
        // multi-action. The search does not stop at the first action it meets.
        CollectActions(pair.JsonValue, actions);
    }
    if (uuid && settings) {
        // Recorded after its children, so a nested action stands in the list before the one that
        // contains it. The pointers refer into the parsed tree and own nothing: the document must
        // outlive the list.
        actions.push_back(object);
    }
}

// "key=name in collection", "(prefixed)" after an id that starts with its collection's name.
QStringList Described(const std::vector<NamePair>& pairs) {
    // The lines keep the order of the pairs given, so comparing the joined text also checks
    // document order.
    QStringList lines;
    for (const NamePair& found : pairs) {
        // The key is the one in the settings, while Name() is the bare name. With
        // "sceneCollection":"Show" and "sceneId":"ShowCam" the line reads "sceneId=Cam in Show
        // (prefixed)". A pair without a collection says "in none", which keeps it apart from one
        // whose collection is an empty text.
        QString line = ToQString(found.key) + u'=' + ToQString(found.Name()) + QStringLiteral(" in ") +
                       (found.collection ? ToQString(*found.collection) : QStringLiteral("none"));
        // Set in the cases below for filters alone, which are named relative to the source that
        // carries them: "filter=Cam in none on Cam".
        if (found.filterSource) {
            line += QStringLiteral(" on ") + ToQString(*found.filterSource);
        }
        lines << line + (found.collectionPrefixed ? QStringLiteral(" (prefixed)") : QString());
    }
    return lines;
}

// One text for a list, so that a failure prints it readably.
std::string Lines(const QStringList& lines) {
    return lines.join(QStringLiteral(" | ")).toStdString();
}

// A page with the action under test on one button, and around it what a rename must never touch:
// another button of the same action naming the same names, a title, a number, an escape.
std::u16string PageAround(std::u16string_view action) {
    // The action goes in at "0,0", ahead of its neighbour at "1,0", which is why CollectActions
    // lists it first. The text has no blanks between tokens because the test compares it with what
    // the writer gives back, character for character.
    std::u16string page = uR"({"Controllers":[{"Actions":{"0,0":)";
    page += action;
    page += uR"(,"1,0":{"Name":"Other é\"","Settings":{"collection":"Cam","scene":"Cam","sceneName":"Cam"},)"
            uR"("State":0,"UUID":"com.elgato.obsstudio.scene"}},"Type":"Keypad"}],"Name":"Page"})";
    return page;
}

// The largest value of the type can't be an index into a list of found pairs, so it never collides
// with a real choice.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// One case per kind that each row of the table holds, and the kinds it does not hold. The same
// name under keys of several kinds shows that only the asked kind's keys count.
struct RowCase {
    // Shown in the trace of a failure, but also read by the test: a label ending in "screenshot"
    // turns off the check that no other kind finds the same pair. Renaming such a label changes
    // what is checked.
    const char* row;
    // The action alone, without the page. It must be written just as the JSON writer would write
    // it, or the round trip before the search fails.
    const char16_t* action;
    NameKind kind;
    QStringList found;     // what NamePairsOf gives, in document order
    std::size_t renamed;   // which of them is renamed to "New" (kNone: none)
    const char16_t* after; // the action once renamed
};

// Each case runs the same path: build a page, parse it, check that it is written back unchanged,
// search the first action for one kind, compare the pairs found, rename at most one, and compare
// the whole page again. Comparing the page rather than the action is what shows that the
// neighbouring button stayed untouched.
TEST(NamePairsOf, EveryRowOfTheTableFindsAndRenamesItsPairsOnly) {
    const char16_t* const obsScene =
        uR"({"Name":"Scene","Settings":{"scene":"Cam","target":"preview"},"UUID":"com.elgato.obsstudio.scene"})";
    // Three keys here hold scenes and one a source, and "Cam" stands under both kinds.
    // "sceneitemid" is a number and belongs to neither. Renaming the second scene pair must
    // therefore change "sceneitemscene" and leave "scene" and "sceneitemname" at "Cam".
    const char16_t* const obsSource =
        uR"({"Settings":{"collection":"Show","scene":"Cam","sceneitemid":7,"sceneitemname":"Cam",)"
        uR"("sceneitemscene":"Cam","toplevelscene":"Top"},"UUID":"com.elgato.obsstudio.source"})";
    // The "scene" of this action is not a scene pair although the key counts as one in the scene
    // action above: which keys count depends on the UUID, not on the key alone.
    const char16_t* const mixerAudio =
        uR"({"Settings":{"scene":"Mic","source":"Mic"},"UUID":"com.elgato.obsstudio.mixeraudio"})";
    // "source" has two roles: it is a source pair of its own and also supplies the source that the
    // filter pair reports.
    const char16_t* const filterState =
        uR"({"Settings":{"filter":"Cam","scene":"Cam","source":"Cam"},"UUID":"com.elgato.obsstudio.filter.state"})";
    // The older ids join collection and name without a separator: "Show" and "Cam" make "ShowCam".
    // A search has to split them by the value of "sceneCollection", and a rename has to put the
    // first part back.
    const char16_t* const legacy =
        uR"({"Settings":{"sceneCollection":"Show","sceneId":"ShowCam","sourceId":"ShowCam"},)"
        uR"("UUID":"com.elgato.streamdeck.obs.scene"})";
    // The input is "Mic" and the source is "Cam", so the expected "filterName=Cam in none on Cam"
    // shows that the filter's source comes from "sourceName" and not from "inputName".
    const char16_t* const obsTools =
        uR"({"Settings":{"filterName":"Cam","filters":["Cam"],"inputName":"Mic","inputs":["Mic"],"sceneName":"Cam",)"
        uR"("scenes":["Cam"],"sourceName":"Cam","sources":[{"name":"Cam"}]},"UUID":"com.barraider.obstools.filter"})";
    // Names count inside "params1" and "params2". The same key in "paramsA", whose ending is no
    // number, and directly in "Settings" does not count, so five "sceneName" style decoys and
    // targets hold "Cam" and just two are scene pairs.
    const char16_t* const multiObs =
        uR"({"Settings":{"params1":{"sceneName":"Cam"},"params2":{"filterName":"Cam","inputName":"Cam",)"
        uR"("sceneName":"Cam","sourceName":"Cam"},"paramsA":{"sceneName":"Cam"},"sceneName":"Cam"},)"
        uR"("UUID":"dev.theca11.multiobs.scene"})";

    // The plugin's current actions until the application loads them again: the older ids beside the
    // newer keys, each under its own collection.
    const char16_t* const obsSceneOlder =
        uR"({"Settings":{"sceneCollection":"Show","sceneId":"ShowCam","scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"})";
    // The escaped slash is deliberate: the name is found as "A/B", yet the page must be written
    // back with "\/" as long as nothing is renamed. The characters beyond ASCII go through the
    // same round trip.
    const char16_t* const obsMedia =
        uR"({"Settings":{"collection":"Show","source":"Clip ─ A\/B · 1"},"UUID":"com.elgato.obsstudio.source.media"})";
    const char16_t* const multiObsDevice =
        uR"({"Settings":{"params1":{"deviceName":"Cam"}},"UUID":"dev.theca11.multiobs.refreshcapturedevice"})";
    // "screenshotTarget" is searched both as a scene and as a source, since the setting does not
    // say which it names. "Output" in the second instance is skipped for either kind, so one pair
    // is found where two keys exist.
    const char16_t* const multiObsShot =
        uR"({"Settings":{"params1":{"screenshotTarget":"Cam"},"params2":{"screenshotTarget":"Output"}},)"
        uR"("UUID":"dev.theca11.multiobs.screenshot"})";

    // Where nothing is renamed, the last text is the action itself, which shows that searching
    // alone changes nothing. Elsewhere the index picks one pair of those found: for the OBS Studio
    // source's scenes, index 1 of "scene", "sceneitemscene" and "toplevelscene" is
    // "sceneitemscene", and the other two keep their names. For "SHOWCam" in the collection "Show"
    // the prefix matches in spite of its case, and the rename gives "SHOWNew", not "ShowNew".
    const RowCase cases[] = {
        {"OBS Studio scene with its older ids",
         obsSceneOlder,
         NameKind::Scene,
         {"sceneId=Cam in Show (prefixed)", "scene=Cam in none"},
         0,
         uR"({"Settings":{"sceneCollection":"Show","sceneId":"ShowNew","scene":"Cam"},"UUID":"com.elgato.obsstudio.scene"})"},
        {"OBS Studio scene with its older ids", obsSceneOlder, NameKind::Source, {}, kNone, obsSceneOlder},
        {"OBS Studio media source",
         obsMedia,
         NameKind::Source,
         {"source=Clip ─ A/B · 1 in Show"},
         0,
         uR"({"Settings":{"collection":"Show","source":"New"},"UUID":"com.elgato.obsstudio.source.media"})"},
        {"multi-instance OBS controller's capture device",
         multiObsDevice,
         NameKind::Source,
         {"deviceName=Cam in none"},
         0,
         uR"({"Settings":{"params1":{"deviceName":"New"}},"UUID":"dev.theca11.multiobs.refreshcapturedevice"})"},
        // A screenshot names a scene or a source; "Output" names neither.
        {"multi-instance OBS controller's screenshot",
         multiObsShot,
         NameKind::Scene,
         {"screenshotTarget=Cam in none"},
         0,
         uR"({"Settings":{"params1":{"screenshotTarget":"New"},"params2":{"screenshotTarget":"Output"}},)"
         uR"("UUID":"dev.theca11.multiobs.screenshot"})"},
        {"multi-instance OBS controller's screenshot",
         multiObsShot,
         NameKind::Source,
         {"screenshotTarget=Cam in none"},
         0,
         uR"({"Settings":{"params1":{"screenshotTarget":"New"},"params2":{"screenshotTarget":"Output"}},)"
         uR"("UUID":"dev.theca11.multiobs.screenshot"})"},

        {"OBS Studio scene",
         obsScene,
         NameKind::Scene,
         {"scene=Cam in none"},
         0,
         uR"({"Name":"Scene","Settings":{"scene":"New","target":"preview"},"UUID":"com.elgato.obsstudio.scene"})"},
        {"OBS Studio scene", obsScene, NameKind::Source, {}, kNone, obsScene},

        {"OBS Studio source",
         obsSource,
         NameKind::Scene,
         {"scene=Cam in Show", "sceneitemscene=Cam in Show", "toplevelscene=Top in Show"},
         1,
         uR"({"Settings":{"collection":"Show","scene":"Cam","sceneitemid":7,"sceneitemname":"Cam",)"
         uR"("sceneitemscene":"New","toplevelscene":"Top"},"UUID":"com.elgato.obsstudio.source"})"},
        {"OBS Studio source",
         obsSource,
         NameKind::Source,
         {"sceneitemname=Cam in Show"},
         0,
         uR"({"Settings":{"collection":"Show","scene":"Cam","sceneitemid":7,"sceneitemname":"New",)"
         uR"("sceneitemscene":"Cam","toplevelscene":"Top"},"UUID":"com.elgato.obsstudio.source"})"},
        {"OBS Studio source", obsSource, NameKind::Filter, {}, kNone, obsSource},

        {"OBS Studio audio mixer",
         mixerAudio,
         NameKind::Source,
         {"source=Mic in none"},
         0,
         uR"({"Settings":{"scene":"Mic","source":"New"},"UUID":"com.elgato.obsstudio.mixeraudio"})"},
        {"OBS Studio audio mixer", mixerAudio, NameKind::Scene, {}, kNone, mixerAudio},

        {"OBS Studio filter state",
         filterState,
         NameKind::Filter,
         {"filter=Cam in none on Cam"},
         0,
         uR"({"Settings":{"filter":"New","scene":"Cam","source":"Cam"},"UUID":"com.elgato.obsstudio.filter.state"})"},
        {"OBS Studio filter state",
         filterState,
         NameKind::Source,
         {"source=Cam in none"},
         0,
         uR"({"Settings":{"filter":"Cam","scene":"Cam","source":"New"},"UUID":"com.elgato.obsstudio.filter.state"})"},
        {"OBS Studio filter state", filterState, NameKind::Scene, {}, kNone, filterState},

        {"older OBS Studio settings",
         legacy,
         NameKind::Scene,
         {"sceneId=Cam in Show (prefixed)"},
         0,
         uR"({"Settings":{"sceneCollection":"Show","sceneId":"ShowNew","sourceId":"ShowCam"},)"
         uR"("UUID":"com.elgato.streamdeck.obs.scene"})"},
        {"older OBS Studio settings",
         legacy,
         NameKind::Source,
         {"sourceId=Cam in Show (prefixed)"},
         0,
         uR"({"Settings":{"sceneCollection":"Show","sceneId":"ShowCam","sourceId":"ShowNew"},)"
         uR"("UUID":"com.elgato.streamdeck.obs.scene"})"},
        {"older OBS Studio settings", legacy, NameKind::Filter, {}, kNone, legacy},
        // The collection's part of an id is kept as written; an id that does not start with it is
        // the name itself, as the plugin reads it.
        {"older OBS Studio settings",
         uR"({"Settings":{"sceneCollection":"Show","sceneId":"SHOWCam","sourceId":"Cam"},"UUID":"com.elgato.streamdeck.obs.source"})",
         NameKind::Source,
         {"sourceId=Cam in Show"},
         0,
         uR"({"Settings":{"sceneCollection":"Show","sceneId":"SHOWCam","sourceId":"New"},"UUID":"com.elgato.streamdeck.obs.source"})"},
        {"older OBS Studio settings",
         uR"({"Settings":{"sceneCollection":"Show","sceneId":"SHOWCam","sourceId":"Cam"},"UUID":"com.elgato.streamdeck.obs.source"})",
         NameKind::Scene,
         {"sceneId=Cam in Show (prefixed)"},
         0,
         uR"({"Settings":{"sceneCollection":"Show","sceneId":"SHOWNew","sourceId":"Cam"},"UUID":"com.elgato.streamdeck.obs.source"})"},

        // Its cached lists hold the same names and stay as they are.
        {"OBS tools",
         obsTools,
         NameKind::Scene,
         {"sceneName=Cam in none"},
         0,
         uR"({"Settings":{"filterName":"Cam","filters":["Cam"],"inputName":"Mic","inputs":["Mic"],"sceneName":"New",)"
         uR"("scenes":["Cam"],"sourceName":"Cam","sources":[{"name":"Cam"}]},"UUID":"com.barraider.obstools.filter"})"},
        {"OBS tools",
         obsTools,
         NameKind::Source,
         {"inputName=Mic in none", "sourceName=Cam in none"},
         1,
         uR"({"Settings":{"filterName":"Cam","filters":["Cam"],"inputName":"Mic","inputs":["Mic"],"sceneName":"Cam",)"
         uR"("scenes":["Cam"],"sourceName":"New","sources":[{"name":"Cam"}]},"UUID":"com.barraider.obstools.filter"})"},
        {"OBS tools",
         obsTools,
         NameKind::Filter,
         {"filterName=Cam in none on Cam"},
         0,
         uR"({"Settings":{"filterName":"New","filters":["Cam"],"inputName":"Mic","inputs":["Mic"],"sceneName":"Cam",)"
         uR"("scenes":["Cam"],"sourceName":"Cam","sources":[{"name":"Cam"}]},"UUID":"com.barraider.obstools.filter"})"},

        // One level down per instance only.
        {"multi-instance OBS controller",
         multiObs,
         NameKind::Scene,
         {"sceneName=Cam in none", "sceneName=Cam in none"},
         1,
         uR"({"Settings":{"params1":{"sceneName":"Cam"},"params2":{"filterName":"Cam","inputName":"Cam",)"
         uR"("sceneName":"New","sourceName":"Cam"},"paramsA":{"sceneName":"Cam"},"sceneName":"Cam"},)"
         uR"("UUID":"dev.theca11.multiobs.scene"})"},
        {"multi-instance OBS controller",
         multiObs,
         NameKind::Source,
         {"inputName=Cam in none", "sourceName=Cam in none"},
         0,
         uR"({"Settings":{"params1":{"sceneName":"Cam"},"params2":{"filterName":"Cam","inputName":"New",)"
         uR"("sceneName":"Cam","sourceName":"Cam"},"paramsA":{"sceneName":"Cam"},"sceneName":"Cam"},)"
         uR"("UUID":"dev.theca11.multiobs.scene"})"},
        {"multi-instance OBS controller",
         multiObs,
         NameKind::Filter,
         {"filterName=Cam in none on Cam"},
         0,
         uR"({"Settings":{"params1":{"sceneName":"Cam"},"params2":{"filterName":"New","inputName":"Cam",)"
         uR"("sceneName":"Cam","sourceName":"Cam"},"paramsA":{"sceneName":"Cam"},"sceneName":"Cam"},)"
         uR"("UUID":"dev.theca11.multiobs.scene"})"},
    };
    for (const RowCase& c : cases) {
        // Several cases share a row's label, so the kind is needed to tell which one failed.
        SCOPED_TRACE(std::string(c.row) + ", " + NameKindWord(c.kind).toStdString());
        const std::u16string before = PageAround(c.action);
        json::TJSONDocument document = json::ParseJSONValue(before);
        ASSERT_TRUE(document);
        // Without this check a difference after the rename could come from parsing and writing
        // instead of from the rename.
        ASSERT_EQ(json::ToString(*document.Root()), before); // the writer gives the text back as it was
        std::vector<json::TJSONObject*> actions;
        CollectActions(document.Root(), actions);
        // The action under test and its neighbour. A stop here, rather than a mere failure, keeps
        // the index below within the list.
        ASSERT_EQ(actions.size(), 2U);
        // A reference into the document, so the later rename through the document acts on the same
        // tree.
        json::TJSONObject& action = *actions[0];

        // Searched before the rename, and the result is handed on to it. The document has to stay
        // alive and otherwise unchanged between the two calls.
        const std::vector<NamePair> found = NamePairsOf(action, c.kind);
        EXPECT_EQ(Lines(Described(found)), Lines(c.found));
        // No pair is ever found as two kinds, but for the screenshot's, which names either.
        for (const NameKind other : kNameKinds) {
            // Leaves the loop on its first round, so a screenshot's pair is not compared with any
            // other kind.
            if (std::string(c.row).ends_with("screenshot")) {
                break;
            }
            // The asked kind would find its own pairs again, so it gets an empty list instead. The
            // empty vector is spelled out because both branches of the conditional need one type;
            // the loop keeps the temporary alive until it ends.
            for (const NamePair& pair : other == c.kind ? std::vector<NamePair>{} : NamePairsOf(action, other)) {
                // Compares the pairs themselves and not their keys or names. Names would not do:
                // in most cases "Cam" stands under keys of several kinds on purpose.
                EXPECT_TRUE(std::ranges::none_of(found, [&](const NamePair& f) { return f.pair == pair.pair; }))
                    << "also found as " << NameKindWord(other).toStdString();
            }
        }
        if (c.renamed != kNone) {
            // Must stop the test when fewer pairs were found than the case expects, since the next
            // line uses the index.
            ASSERT_LT(c.renamed, found.size());
            // One pair is renamed per case, even where others hold the same name. The new text is
            // the bare name; for a prefixed id the collection's part is kept, so "ShowCam" becomes
            // "ShowNew".
            RenameNamePair(document, found[c.renamed], u"New");
        }
        // Runs for the cases without a rename too. Both sides are turned into UTF-8 so that a
        // mismatch prints as readable text.
        EXPECT_EQ(json::ToUtf8(*document.Root()), ToQString(PageAround(c.after)).toStdString());
    }
}

// Each case breaks one condition for a name and expects nothing for any kind, so a rule that
// became too generous fails here even when the table's own cases still pass.
TEST(NamePairsOf, NothingOutsideTheTableOrWithoutAName) {
    // Whole ids must match to the end ("scenes" is not "scene"), a plugin prefix needs its dot
    // ("obstoolsx" is not "obstools."), and letter case counts in UUIDs and keys. Prefixes of ids
    // differ: "show" equals the collection "Show" without regard to case, which leaves an empty
    // name and so no pair. The case of values that name nothing puts an empty text, a number,
    // null, an object and an array under the same key.
    const struct {
        const char* why;
        const char16_t* action;
    } cases[] = {
        // The Streamlabs plugin's ids are its own, no names.
        {"Streamlabs ids",
         uR"({"Settings":{"sceneCollection":"18491a28","sceneId":"scene_3b60","sceneItemId":"","sourceId":"source_1"},)"
         uR"("UUID":"com.elgato.streamdeck.streamlabsobs.scene"})"},
        {"another action of the plugin",
         uR"({"Settings":{"scene":"Cam","source":"Cam"},"UUID":"com.elgato.obsstudio.record"})"},
        {"a UUID that only starts like one", uR"({"Settings":{"scene":"Cam"},"UUID":"com.elgato.obsstudio.scenes"})"},
        {"a plugin prefix without its dot", uR"({"Settings":{"sceneName":"Cam"},"UUID":"com.barraider.obstoolsx"})"},
        {"a UUID in another case", uR"({"Settings":{"scene":"Cam"},"UUID":"COM.ELGATO.OBSSTUDIO.SCENE"})"},
        {"a key in another case",
         uR"({"Settings":{"Scene":"Cam","SceneName":"Cam"},"UUID":"com.elgato.obsstudio.scene"})"},
        {"no UUID", uR"({"Settings":{"scene":"Cam"},"Name":"com.elgato.obsstudio.scene"})"},
        {"a UUID that is no string", uR"({"Settings":{"scene":"Cam"},"UUID":["com.elgato.obsstudio.scene"]})"},
        {"no settings", uR"({"UUID":"com.elgato.obsstudio.scene","scene":"Cam"})"},
        {"settings that are null", uR"({"Settings":null,"UUID":"com.elgato.obsstudio.scene"})"},
        {"values that name nothing",
         uR"({"Settings":{"scene":"","scene":7,"scene":null,"scene":{"scene":"Cam"},"scene":["Cam"]},)"
         uR"("UUID":"com.elgato.obsstudio.scene"})"},
        {"an id that is its collection's name alone",
         uR"({"Settings":{"sceneCollection":"Show","sceneId":"Show","sourceId":"show"},"UUID":"com.elgato.streamdeck.obs.scene"})"},
        {"the OBS Studio plugin's placeholder for a source of a collection not loaded",
         uR"x({"Settings":{"collection":"Show","sceneitemname":"Unknown (Load collection Show to load)"},)x"
         uR"("UUID":"com.elgato.obsstudio.source"})"},
        {"a screenshot of the output",
         uR"({"Settings":{"params1":{"screenshotTarget":"Output"}},"UUID":"dev.theca11.multiobs.screenshot"})"},
        {"instances that are no objects",
         uR"({"Settings":{"params1":"Cam","params2":["Cam"]},"UUID":"dev.theca11.multiobs.scene"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The action is parsed without a page around it, so the root is the action object and no
        // collecting is needed.
        json::TJSONDocument document = json::ParseJSONValue(c.action);
        ASSERT_TRUE(document);
        // Every kind is tried, because a pair wrongly found under a kind the case was not written
        // for is just as much a failure.
        for (const NameKind kind : kNameKinds) {
            EXPECT_TRUE(NamePairsOf(*document.Root()->AsObject(), kind).empty()) << NameKindWord(kind).toStdString();
        }
    }
}

// A name is found whether or not its collection is known. What varies between the cases is only
// what the found pair says about the collection.
TEST(NamePairsOf, CollectionNamedBesideTheNames) {
    const struct {
        const char16_t* settings;
        const char* collection; // nullptr: the settings name none
    } cases[] = {
        {uR"({"collection":"Show","sceneitemname":"Cam"})", "Show"},
        {uR"({"sceneitemname":"Cam"})", nullptr},
        {uR"({"collection":"","sceneitemname":"Cam"})", nullptr},
        {uR"({"collection":7,"sceneitemname":"Cam"})", nullptr},
        {uR"({"Collection":"Show","sceneCollection":"Show","sceneitemname":"Cam"})", nullptr}, // not this plugin's key
        {uR"({"sceneitemname":"Cam","collection":"After"})", "After"},
    };
    // In the last case the collection follows the name, so a search that only remembered
    // collections seen earlier would miss it.
    for (const auto& c : cases) {
        // The cases give just the settings, and the action is put together here. The first literal
        // is made a string object because two character pointers can't be added.
        const std::u16string action =
            std::u16string(uR"({"UUID":"com.elgato.obsstudio.source","Settings":)") + c.settings + u"}";
        // The cases have no label, so the action's own text identifies the one that failed.
        SCOPED_TRACE(ToQString(action).toStdString());
        json::TJSONDocument document = json::ParseJSONValue(action);
        const std::vector<NamePair> found = NamePairsOf(*document.Root()->AsObject(), NameKind::Source);
        // An absent, empty or non-text collection must not cost the name itself: "sceneitemname"
        // is found once each time.
        ASSERT_EQ(found.size(), 1U);
        if (c.collection) {
            // Has to hold before the value is read on the next line.
            ASSERT_TRUE(found[0].collection);
            EXPECT_EQ(ToQString(*found[0].collection), QString::fromUtf8(c.collection));
        } else {
            // An empty text and the number 7 count as no collection at all, not as a collection
            // with an odd name.
            EXPECT_FALSE(found[0].collection);
        }
    }
}

// The scene collection keeps its own walk of every pair: the table gives no pair for it, and the
// collection keys stay out of the names of the other kinds.
TEST(NamePairsOf, SceneCollectionIsNotAKindOfTheTable) {
    json::TJSONDocument document = json::ParseJSONValue(
        uR"({"Settings":{"collection":"Show","sceneitemname":"Cam"},"UUID":"com.elgato.obsstudio.source"})");
    // The kind is still one of kNameKinds, so code that loops over all kinds asks for it too and
    // must get an empty answer, even though "collection" is right there in the settings.
    EXPECT_TRUE(NamePairsOf(*document.Root()->AsObject(), NameKind::SceneCollection).empty());
    // Walks the table itself instead of sample actions, so a row added later is checked without a
    // new case.
    for (const ActionNameRule& rule : kActionNameRules) {
        for (const NameKey& key : rule.keys) {
            EXPECT_NE(key.kind, NameKind::SceneCollection) << ToQString(key.key).toStdString();
            // Checks the key as well as its kind: a collection key entered under the kind of a
            // scene would pass the line above.
            EXPECT_FALSE(IsSceneCollectionKey(key.key)) << ToQString(key.key).toStdString();
            // Within one rule a key is either a name or left alone. A key in both lists would
            // contradict itself.
            EXPECT_TRUE(std::ranges::find(rule.leftAlone, key.key) == rule.leftAlone.end())
                << ToQString(key.key).toStdString();
        }
    }
}

// The expected lists depend on the order of kNameKinds, so reordering the kinds fails here. The
// source's title and word differ by more than a capital: "Source or input" against "source".
TEST(NameKind, TitlesAndWordsInTheWindowsOrder) {
    QStringList titles;
    QStringList words;
    for (const NameKind kind : kNameKinds) {
        titles << NameKindTitle(kind);
        words << NameKindWord(kind);
    }
    // The extra parentheses keep the commas inside the braces from being read as separate
    // arguments of the macro.
    EXPECT_EQ(titles, (QStringList{"Scene collection", "Scene", "Source or input", "Filter"}));
    EXPECT_EQ(words, (QStringList{"scene collection", "scene", "source", "filter"}));
}

// The table against buttons that users' Stream Deck applications wrote: the OBS Studio plugin's
// scene buttons give their "scene" and nothing else; no other action there holds a name of the table
// (the Streamlabs plugin's scene buttons hold ids).
TEST(NamePairsOf, RealProfiles) {
    QUORVEL_GTEST_REQUIRE_REAL_PROFILES();
    // A set, so that any number of buttons of the same sort leave one entry and the final
    // comparison does not depend on how many profiles there are.
    std::set<QString> kindsFound;
    // Counted by UUID alone, apart from the search, so that the two totals can be compared at the
    // end.
    int obsSceneActions = 0;
    int scenesFound = 0;
    QDirIterator files(QString::fromStdString(testdata::RealProfilesFolder().string()), {"*.json"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        json::TJSONDocument document = json::ParseJSONBytes(file.readAll().toStdString());
        std::vector<json::TJSONObject*> actions;
        CollectActions(document.Root(), actions);
        for (json::TJSONObject* action : actions) {
            QString uuid;
            for (const json::TJSONPair& pair : action->Pairs()) {
                // Keeps the earlier value for pairs of other names, and stays empty if the action
                // had no such pair.
                uuid = pair.Name() == u"UUID" ? ToQString(pair.JsonValue->Value()) : uuid;
            }
            obsSceneActions += uuid == "com.elgato.obsstudio.scene" ? 1 : 0;
            for (const NameKind kind : kNameKinds) {
                for (const NamePair& found : NamePairsOf(*action, kind)) {
                    // Plugin action, kind and key in one text. "com.elgato.obsstudio.scene scene
                    // scene" is the kind's word followed by the key, which happen to be equal.
                    kindsFound.insert(uuid + u' ' + NameKindWord(kind) + u' ' + ToQString(found.key));
                    EXPECT_FALSE(found.collection) << file.fileName().toStdString();
                    // Without a collection there is no prefix to take off, so the name is the
                    // whole value.
                    EXPECT_TRUE(found.Name() == found.value);
                    scenesFound += kind == NameKind::Scene ? 1 : 0;
                }
            }
        }
    }
    // Compared for equality, so a find in any other action, or under any other key, shows up as an
    // extra entry.
    EXPECT_EQ(kindsFound, (std::set<QString>{"com.elgato.obsstudio.scene scene scene"}));
    // Guards the next comparison, which would also hold with zero on both sides.
    EXPECT_GT(obsSceneActions, 0);
    // With the set above, all finds belong to scene buttons; equal totals then show that none of
    // the pairs went missing overall.
    EXPECT_EQ(scenesFound, obsSceneActions);
}

} // namespace
