// The walk of a file's pairs as the analysis and the rewrite use it, and the top-level lookup: what
// they find or change, and how often they pump and log, on documents that show each rule.

#include "core/analysis/file_analysis.h"
#include "core/analysis/profile_analysis.h"
#include "core/collection_pair_walk.h"
#include "core/profile_discovery.h"
#include "core/qt_text.h"
#include "core/replace/pair_retarget.h"
#include "recording_hooks.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <gtest/gtest.h>

namespace {

json::TJSONDocument Parse(const char16_t* text) {
    json::TJSONDocument document = json::ParseJSONValue(text);
    // A failed parse is recorded but doesn't end the test: GoogleTest's ASSERT macros need a
    // function returning void, and this one returns the document. The text goes into the message
    // because the failure is reported at this line for every caller.
    EXPECT_TRUE(document) << ToQString(text).toStdString();
    return document;
}

// What the walk says of each pair it meets, in the order it meets them.
class MetPairs : public PairVisitor {
public:
    // Writes the pair as name=value, then its marks in a fixed order: listed, key, insideListed,
    // insideSame, position, button, step. The expected lists compare whole lines, so changing this
    // order or a leading space breaks them.
    void Meet(const WalkedPair& met) override {
        QString line = ToQString(met.name) + u'=' + ToQString(met.value);
        line += met.listed ? QStringLiteral(" listed") : QString();
        line += met.key ? QStringLiteral(" key") : QString();
        line += met.insideListed ? QStringLiteral(" insideListed") : QString();
        line += met.insideSameKeyValue ? QStringLiteral(" insideSame") : QString();
        line += met.buttonPosition ? QStringLiteral(" position") : QString();
        if (met.where.inButton) {
            line += u' ' + met.where.controller + u'@' + ToQString(met.where.position);
        }
        // A negative step means the pair is in no step. Steps count from zero but are shown from
        // one, so step 0 of 1 reads "step 1/1".
        if (met.where.step >= 0) {
            line += QStringLiteral(" step %1/%2").arg(met.where.step + 1).arg(met.where.steps);
        }
        lines << line;
        // The line is already stored at this point, so it shows the value the pair had before the
        // replacement.
        if (replaceWith != nullptr && met.key) {
            json::ReplacePairValue(met.pair, document->NewString(replaceWith));
        }
    }
    // Adds the number to the line that Meet wrote last, so it relies on Meet having been called
    // for the same pair just before. On an empty list, last() would have nothing to return.
    void MeetNumbered(const NumberedPair& numbered) override {
        lines.last() += QStringLiteral(" #%1").arg(numbered.number);
    }
    QStringList lines;
    // Has to be set before the walk whenever replaceWith is, as Meet dereferences it to make the
    // new string.
    json::TJSONDocument* document = nullptr;
    // While this is null the visitor only records and the document stays as it was parsed.
    const char16_t* replaceWith = nullptr;
};

TEST(CollectionPairWalk, MeetsEveryPairWithItsPlaceAndWhatHoldsIt) {
    // "Type" stands after "Actions" in the controller, yet the pairs inside the button must
    // already carry "Encoder", so the controller's type can't simply be picked up as the walk
    // passes it.
    json::TJSONDocument document = Parse(uR"({"Controllers":[{"Actions":{"0,0":{"Settings":{"collection":"Main",
        "my_collection":{"sceneCollection":"main","Collection":{"collection":"MAIN"}}},
        "Actions":[{"Actions":[{"Settings":{"sceneCollection":"X"}}]}]}},"Type":"Encoder"}],
        "collectionName":{"collection":"A"}})");
    MetPairs met;
    const PageOutline outline = WalkCollectionPairs(document.Root(), u"collection", NameKind::SceneCollection, met);
    EXPECT_TRUE(outline.isPage);
    // Only key pairs get a number, counted from 0 across the whole document: "my_collection" and
    // "collectionName" are listed because they contain the searched text, but they are no keys and
    // take none. "sceneCollection" is the reverse case, listed only as a key, since its capital C
    // keeps it from containing "collection". The "MAIN" pair isn't insideSame, because the key
    // pair around it holds an object, whose text is empty.
    EXPECT_EQ(met.lines, (QStringList{
                             "Controllers=",
                             "Actions=",
                             "0,0= position",
                             "Settings= Encoder@0,0",
                             "collection=Main listed key Encoder@0,0 #0",
                             "my_collection= listed Encoder@0,0",
                             "sceneCollection=main listed key insideListed Encoder@0,0 #1",
                             "Collection= listed key insideListed Encoder@0,0 #2",
                             "collection=MAIN listed key insideListed Encoder@0,0 #3",
                             "Actions= Encoder@0,0",
                             "Actions= Encoder@0,0",
                             "Settings= Encoder@0,0 step 1/1",
                             "sceneCollection=X listed key Encoder@0,0 step 1/1 #4",
                             "Type=Encoder",
                             "collectionName= listed",
                             "collection=A listed key insideListed #5",
                         }));

    // Inside a key pair of the same value text only; the walk goes into the value the visitor left.
    json::TJSONDocument nested = Parse(uR"({"collection":{"Collection":"","x":{"sceneCollection":""}},"y":1})");
    // With an empty search text no name matches by its content, so only the keys are listed and
    // "x" is merely insideListed.
    MetPairs same;
    WalkCollectionPairs(nested.Root(), {}, NameKind::SceneCollection, same);
    // Objects have an empty value text, which equals the empty strings below them. That makes the
    // inner keys insideSame, and the mark reaches "sceneCollection" even through "x", which is no
    // key itself.
    EXPECT_EQ(same.lines,
              (QStringList{"collection= listed key #0", "Collection= listed key insideListed insideSame #1",
                           "x= insideListed", "sceneCollection= listed key insideListed insideSame #2", "y=1"}));
    // This walk changes the document, so it has to come after the one that records the nested
    // pairs.
    MetPairs replacing;
    replacing.document = &nested;
    replacing.replaceWith = u"New";
    WalkCollectionPairs(nested.Root(), {}, NameKind::SceneCollection, replacing);
    // The outer object became the string "New" while it was being visited, so nothing below it is
    // met, and the walk goes on with "y".
    EXPECT_EQ(replacing.lines, (QStringList{"collection= listed key #0", "y=1"}));
    // A null root is accepted and gives an outline with an empty page order.
    EXPECT_TRUE(WalkCollectionPairs(nullptr, u"collection", NameKind::SceneCollection, replacing).pageOrder.isEmpty());
}

// A pair is found if its name contains the text in the same case, or if it is a scene collection
// key in any case. "MyCollection" and "SceneCollections" meet neither condition, so their values
// are missing from the first case. A found pair's value isn't searched further: "inner" is absent,
// and its outer pair gives an empty text.
TEST(PairSearch, FindsValuesOfPairsWhoseNameContainsTheText) {
    const struct {
        const char* name;
        const char16_t* json;
        QStringList values;
    } cases[] = {
        {"names that contain it, case-sensitive, and the scene collection keys in any case",
         uR"({"collection":"a","collections":"b","collectionName":"c","my_collection":"d",
              "Collection":"e","sceneCollection":"f","SCENECOLLECTIONNAME":"g","MyCollection":"x","SceneCollections":"y"})",
         {"a", "b", "c", "d", "e", "f", "g"}},
        {"value texts of every kind",
         uR"({"collection":3,"collection":"","collection":true,"collection":null,"collection":{"collection":"inner"},
              "collection":[1]})",
         {"3", "", "true", "null", "", ""}},
        {"depth first in document order",
         uR"({"a":{"b":{"collection":"1"}},"collection":"2","c":[{"collection":"3"},[{"x":{"collection":"4"}}]]})",
         {"1", "2", "3", "4"}},
        {"array root", uR"([{"collection":"a"},[{"collection":"b"}],"collection"])", {"a", "b"}},
        {"scalar root", uR"("collection")", {}},
        {"no pair of that name", uR"({"name":"Main","settings":{"scene":"x"}})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json::TJSONDocument document = Parse(c.json);
        RecordingHooks hooks;
        const PairValues found = AnalyseFile(document.Root(), u"collection", hooks).found;
        EXPECT_EQ(found.values, c.values);
        EXPECT_EQ(found.matchCounter, c.values.size());
        // Two pumps for a match and none for other pairs: the depth first case also passes "a",
        // "b", "c" and "x", yet its 4 matches give exactly 8.
        EXPECT_EQ(hooks.pumps, 2 * c.values.size());
        // These hooks are not verbose, so the search must log nothing.
        EXPECT_TRUE(hooks.lines.isEmpty());
    }
}

// Each search counts from zero: the counter is the search's own, not the program's.
TEST(PairSearch, EverySearchCountsItsOwnMatches) {
    const json::TJSONDocument two = Parse(uR"({"collection":"a","x":{"collection":"b"}})");
    const json::TJSONDocument one = Parse(uR"({"collection":"c"})");
    // The same hooks serve all the searches below, so a count carried over from one to the next
    // would show, for example as 3 instead of 1 in the second.
    RecordingHooks hooks;
    EXPECT_EQ(AnalyseFile(two.Root(), u"collection", hooks).found.matchCounter, 2);
    EXPECT_EQ(AnalyseFile(one.Root(), u"collection", hooks).found.matchCounter, 1);
    EXPECT_EQ(AnalyseFile(nullptr, u"collection", hooks).found.matchCounter, 0);
    const json::TJSONDocument noKey = Parse(uR"({"my_collection":"a"})");
    // An empty search text matches no name, and "my_collection" is no key, so nothing is left to
    // count.
    EXPECT_EQ(AnalyseFile(noKey.Root(), u"", hooks).found.matchCounter, 0);
    EXPECT_EQ(AnalyseFile(two.Root(), u"", hooks).found.matchCounter, 2); // the keys match whatever is searched
}

TEST(PairSearch, VerboseLineForEveryPairVisited) {
    const json::TJSONDocument document = Parse(uR"({"name":"P","collection":{"skipped":1},"list":[{"n":2}]})");
    RecordingHooks hooks(true);
    AnalyseFile(document.Root(), u"collection", hooks);
    // Pairs are logged whether they match or not, and objects and arrays show an empty text.
    // "skipped" has no line because the search doesn't enter the value of a found pair, while the
    // list is entered and gives "n".
    EXPECT_EQ(hooks.lines,
              (QStringList{R"(    "name":"P")", R"(    "collection":"")", R"(    "list":"")", R"(    "n":"2")"}));
}

TEST(PairSearch, CountLineSaysOccurenceOnlyForOne) {
    // Zero takes the plural form, just as two does.
    EXPECT_EQ(OccurrenceCountLine(0), "0 occurences of \"collection\" found");
    EXPECT_EQ(OccurrenceCountLine(1), "1 occurence of \"collection\" found");
    EXPECT_EQ(OccurrenceCountLine(2), "2 occurences of \"collection\" found");
}

struct RetargetCase {
    const char* name;
    const char16_t* json;
    const char16_t* oldValue;
    const char* expected; // compact form after the walk
    // Counts pairs of objects at any depth, changed or not, but no array elements:
    // {"name":"P","a":[1,2,3]} gives 2.
    int objectPairs;      // pairs the walk visits, one pump each
    // Includes the ids that follow their collection: one sceneCollection with a sceneId and a
    // sourceId gives 3.
    int replaced;
};

// An id keeps what comes after the old name: with "Main Show" replaced by "New", "MAIN SHOWCam"
// loses its first nine characters and becomes "NewCam". The id must be a string, so the number 71
// stays although its text starts with "7". It also needs a retargeted sceneCollection beside it; a
// plain "collection" pair doesn't move it.
TEST(PairRetarget, ReplacesMatchingPairsAnywhereAndPumpsPerObjectPair) {
    const RetargetCase cases[] = {
        {"value and name ignore ASCII case", uR"({"collection":"Main","Collection":"MAIN","COLLECTION":"main"})",
         u"Main", R"({"collection":"New","Collection":"New","COLLECTION":"New"})", 3, 3},
        {"the three keys in any case, whole names only",
         uR"({"sceneCollection":"Main","SCENECOLLECTIONNAME":"main","collection2":"Main","collections":"Main",
              "mySceneCollection":"Main","sceneCollectionNames":"Main"})",
         u"Main",
         R"({"sceneCollection":"New","SCENECOLLECTIONNAME":"New","collection2":"Main","collections":"Main",)"
         R"("mySceneCollection":"Main","sceneCollectionNames":"Main"})",
         6, 2},
        {"letters outside ASCII do not fold", uR"({"collection":"übung","collection":"Übung"})", u"Übung",
         R"({"collection":"übung","collection":"New"})", 2, 1},
        {"a number whose text matches becomes a string", uR"({"collection":7,"collection":true})", u"7",
         R"({"collection":"New","collection":true})", 2, 1},
        {"inside a value that does not match", uR"({"sceneCollection":{"collection":"Main","x":1}})", u"Main",
         R"({"sceneCollection":{"collection":"New","x":1}})", 3, 1},
        {"arrays inside arrays, no pump per element",
         uR"({"a":[[{"collection":"Main"}],[[{"b":{"sceneCollectionName":"main"}}]]]})", u"Main",
         R"({"a":[[{"collection":"New"}],[[{"b":{"sceneCollectionName":"New"}}]]]})", 4, 2},
        {"nothing to change", uR"({"name":"P","a":[1,2,3]})", u"Main", R"({"name":"P","a":[1,2,3]})", 2, 0},
        // The older settings: the ids that start with the collection's name follow it, before or
        // after it in the object, the rest kept as it is.
        {"older scene and source ids follow their collection",
         uR"({"sceneId":"main showIntro \u00dc","sceneCollection":"Main Show","sourceId":"MAIN SHOWCam"})",
         u"Main Show", R"({"sceneId":"NewIntro Ü","sceneCollection":"New","sourceId":"NewCam"})", 3, 3},
        {"an id that does not start with the name stays",
         uR"({"sceneCollection":"Main","sceneId":"scene_1c57","sourceId":"","SceneID":"Mai"})", u"Main",
         R"({"sceneCollection":"New","sceneId":"scene_1c57","sourceId":"","SceneID":"Mai"})", 4, 1},
        {"ids follow only a retargeted sceneCollection in their own object",
         uR"({"collection":"Main","sceneId":"MainIntro","x":{"sceneCollection":"Other","sourceId":"MainCam"},)"
         uR"("y":{"sceneCollection":"Main"},"z":{"sceneId":"MainEnd"}})",
         u"Main",
         R"({"collection":"New","sceneId":"MainIntro","x":{"sceneCollection":"Other","sourceId":"MainCam"},)"
         R"("y":{"sceneCollection":"New"},"z":{"sceneId":"MainEnd"}})",
         9, 2},
        {"an id that is no string stays", uR"({"sceneCollection":"7","sceneId":71})", u"7",
         R"({"sceneCollection":"New","sceneId":71})", 2, 1},
    };
    for (const RetargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        json::TJSONDocument document = Parse(c.json);
        RecordingHooks hooks;
        EXPECT_EQ(RetargetPairs(document, document.Root(), c.oldValue, u"New", hooks).Pairs(), c.replaced);
        EXPECT_EQ(json::ToUtf8(*document.Root()), c.expected);
        // Unlike the search, which pumps only for matches, this walk pumps once for any pair it
        // visits. The nested array case gives 4: "a", "collection", "b" and "sceneCollectionName".
        EXPECT_EQ(hooks.pumps, c.objectPairs);
        EXPECT_TRUE(hooks.lines.isEmpty());
    }
}

// A replaced value is not walked into, and the verbose line shows each pair as the walk meets it.
TEST(PairRetarget, VerboseLinesShowPairsBeforeTheirChange) {
    json::TJSONDocument document = Parse(uR"({"collection":"Main","n":{"m":2}})");
    RecordingHooks hooks(true);
    RetargetPairs(document, document.Root(), u"main", u"New", hooks);
    // The first line says "Main" and not "New", so logging has to come before the replacement. The
    // object "n" shows an empty text, then its inner pair follows.
    EXPECT_EQ(hooks.lines, (QStringList{"        ############## collection ### Main", "        ############## n ### ",
                                        "        ############## m ### 2"}));
    EXPECT_EQ(hooks.pumps, 3);
}

// The whole name must match, and only pairs directly in the root object count. An object value
// gives the same empty text as a missing pair, so a caller can't tell the two apart from the
// result.
TEST(TopLevelLookup, FirstTopLevelPairIgnoringAsciiCase) {
    const struct {
        const char16_t* json;
        const char* value;
    } cases[] = {
        {uR"({"Name":"Main","name":"Other"})", "Main"},
        {uR"({"x":{"name":"Nested"}})", ""},
        {uR"({"name":7})", "7"},
        {uR"({"NAME":{"a":1}})", ""},
        {uR"({"names":"No","nam":"No"})", ""},
        {uR"(["name"])", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToQString(c.json).toStdString());
        const json::TJSONDocument document = Parse(c.json);
        EXPECT_EQ(TopLevelValueText(document.Root(), u"name"), c.value);
    }
    // Qt treats a null and an empty QString as equal, so this accepts either for a null root.
    EXPECT_EQ(TopLevelValueText(nullptr, u"name"), QString());
}

} // namespace
