// What one OBS Studio scene collection file holds, and which collection OBS Studio opens, read from
// files the tests write in folders of their own.

#include "core/obs_collection_contents.h"
#include "core/obs_scene_collections.h"
#include "profile_tree.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// One text for a list, so that a failure prints it readably.
std::string Lines(const QStringList& lines) {
    return lines.join(QStringLiteral(" | ")).toStdString();
}

// "name: filter, filter" per source.
std::string Described(const std::vector<ObsSource>& sources) {
    // A source without filters still gets its colon and blank, which is why the expected texts
    // hold "Overlay:  | " with two blanks before the bar.
    QStringList lines;
    for (const ObsSource& source : sources) {
        lines << source.name + QStringLiteral(": ") + source.filters.join(QStringLiteral(", "));
    }
    return Lines(lines);
}

// Shaped as OBS Studio writes a collection: scenes, a group and inputs in one "sources" array, each
// with its filters; the audio devices under pairs of their own.
const QByteArray kShowCollection = R"({
    "AuxAudioDevice1": {"id": "pulse_input_capture", "name": "Mic/Aux", "filters": [{"id": "noise_gate_filter", "name": "Gate"}]},
    "DesktopAudioDevice1": {"id": "pulse_output_capture", "name": "Desktop Audio"},
    "current_scene": "Intro",
    "name": "Live Show",
    "scene_order": [{"name": "Intro"}, {"name": "Game"}, {"name": ""}, {"other": "x"}],
    "sources": [
        {"id": "scene", "name": "Game", "filters": [{"id": "color_filter", "name": "Warm"}],
         "settings": {"items": [{"name": "Camera"}, {"name": "Overlay"}]}},
        {"id": "dshow_input", "name": "Camera", "filters": [{"name": "Blur"}, {"name": "Warm"}, {"id": "x"}]},
        {"id": "group", "name": "Overlay", "filters": []},
        {"id": "scene", "name": "Intro"},
        {"id": "image_source", "name": "Logo", "filters": "none"},
        {"id": "scene", "name": ""},
        {"id": "browser_source"},
        "Intro"
    ],
    "transitions": [{"id": "fade_transition", "name": "Fade"}]
})";

TEST(ObsCollectionContents, ScenesInputsFiltersAndOrder) {
    ProfileTree obs;
    // The file is called "Live_Show.json" while the name inside is "Live Show", so the name check
    // below shows which of the two is used.
    const std::optional<ObsCollectionContents> contents =
        ReadObsCollectionContents(obs.Write("Live_Show.json", kShowCollection));
    // The optional is dereferenced from here on, so the test must stop if the file was not read.
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->name.toStdString(), "Live Show");
    // The group counts as a scene, and the order is that of "sources", not of "scene_order". The
    // scene with an empty name and the bare text "Intro" in the array are passed over.
    EXPECT_EQ(Described(contents->scenes), "Game: Warm | Overlay:  | Intro: ");
    // Inputs from "sources" come first and the audio devices after them. Camera's third filter has
    // no name and is dropped, Logo's "filters" is a text and gives none, and the nameless browser
    // source and the transition do not appear.
    EXPECT_EQ(Described(contents->inputs), "Camera: Blur, Warm | Logo:  | Mic/Aux: Gate | Desktop Audio: ");
    // The entry with an empty name and the one without a name are left out of the order.
    EXPECT_EQ(Lines(contents->sceneOrder), "Intro | Game");

    // The names a button's kind is checked against: a source may be a scene as well.
    EXPECT_EQ(Lines(ObsNamesOfKind(*contents, NameKind::SceneCollection)), "Live Show");
    // The same scenes as above, group included, since a button can switch to what is listed here
    // by name alone.
    EXPECT_EQ(Lines(ObsNamesOfKind(*contents, NameKind::Scene)), "Game | Overlay | Intro");
    // Inputs first, then the scenes, because a scene can itself be used as a source.
    EXPECT_EQ(Lines(ObsNamesOfKind(*contents, NameKind::Source)),
              "Camera | Logo | Mic/Aux | Desktop Audio | Game | Overlay | Intro");
    // "Warm" sits on both Game and Camera but is listed once, at its first place. Scenes are
    // walked before inputs, so it precedes "Blur" here, while Camera's own list keeps its order of
    // "Blur", "Warm".
    EXPECT_EQ(Lines(ObsNamesOfKind(*contents, NameKind::Filter)), "Warm | Blur | Gate");

    // Filters belong to one source: a scene's, an input's, an audio device's, or none.
    EXPECT_EQ(Lines(ObsFiltersOf(*contents, "Camera")), "Blur | Warm");
    EXPECT_EQ(Lines(ObsFiltersOf(*contents, "Game")), "Warm");
    EXPECT_EQ(Lines(ObsFiltersOf(*contents, "Mic/Aux")), "Gate");
    EXPECT_EQ(Lines(ObsFiltersOf(*contents, "Logo")), "");
    EXPECT_EQ(Lines(ObsFiltersOf(*contents, "camera")), ""); // OBS Studio finds sources by their exact names
}

// Separates two outcomes: a file that can't be read as a collection gives no value, while a JSON
// object lacking the expected pairs gives a collection with empty lists.
TEST(ObsCollectionContents, FilesThatHoldNoCollection) {
    const struct {
        const char* why;
        // Bytes and not text, because some cases need a byte-order mark or a byte that is not
        // valid UTF-8.
        QByteArray content;
        bool read;
    } cases[] = {
        {"empty", "", false},
        {"cut off", R"({"name":"Show","sources":[{"id":"scene","name":"A"})", false},
        {"not UTF-8", "{\"name\":\"\xFF\"}", false},
        {"an array", R"([{"name":"Show"}])", false},
        {"a string", R"("Show")", false},
        {"with a byte-order mark", "\xEF\xBB\xBF{\"name\":\"Show\"}", true},
        {"no name, no sources", "{}", true},
        {"sources that are no list", R"({"sources":{"id":"scene","name":"A"},"scene_order":"A"})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new tree per case, so no file of an earlier case can answer for this one.
        ProfileTree obs;
        const std::optional<ObsCollectionContents> contents =
            ReadObsCollectionContents(obs.Write("Show.json", c.content));
        // Stops on a mismatch, and thereby also settles whether the block below runs.
        ASSERT_EQ(contents.has_value(), c.read);
        // The readable cases share one expectation. In the last of them "sources" is an object
        // describing a scene "A", which must not be taken for a list of one.
        if (contents) {
            EXPECT_EQ(contents->name.toStdString(), "Show"); // the file's name stands for a missing one
            EXPECT_TRUE(contents->scenes.empty());
            EXPECT_TRUE(contents->inputs.empty());
            EXPECT_TRUE(contents->sceneOrder.isEmpty());
        }
    }
    ProfileTree obs;
    EXPECT_FALSE(ReadObsCollectionContents(obs.Path("missing.json")));
    // The folder bears a file's name and ending, so only trying to read it as a file tells the
    // difference. Its creation is asserted, or the check below would merely repeat the missing
    // file.
    ASSERT_TRUE(QDir(obs.Path()).mkdir("Folder.json"));
    EXPECT_FALSE(ReadObsCollectionContents(obs.Path("Folder.json")));
}

// "name | file name" of what the settings say, or "<none>".
std::string Described(const std::optional<ObsActiveCollection>& active) {
    // The bar is written even if one half is empty, so "Live Show | " means a name without a file
    // and " | x" a file without a name. Either half alone is enough for a value.
    return active ? (active->name + QStringLiteral(" | ") + active->fileName).toStdString() : "<none>";
}

// These cases cover how one settings file is parsed; which of the two files wins is tested
// separately below.
TEST(ObsActiveCollectionOf, KeysOfTheBasicSection) {
    // A line is split at its first equals sign, so the rest of "Café = Night" stays in the name,
    // and blanks around key and value are dropped. The byte-order mark has to be skipped, or the
    // section heading on the first line would not be recognised. The first of two equal keys wins,
    // and a section's keys end at the next heading.
    const struct {
        const char* why;
        QByteArray ini;
        const char* expected;
    } cases[] = {
        {"as OBS Studio 30 writes it",
         "[General]\nPregenerate=true\n\n[Basic]\nProfile=Main\nProfileDir=Main\nSceneCollection=Live Show\n"
         "SceneCollectionFile=Live_Show\n",
         "Live Show | Live_Show"},
        {"CR LF and a byte-order mark", "\xEF\xBB\xBF[Basic]\r\nSceneCollection=Live Show\r\n[Other]\r\n",
         "Live Show | "},
        {"blanks around keys and values", "[Basic]\n  SceneCollection = Live Show  \n SceneCollectionFile =x.json\n",
         "Live Show | x.json"},
        {"UTF-8 beyond ASCII, an equals sign in the name", "[Basic]\nSceneCollection=Caf\xC3\xA9 = Night\n",
         "Caf\xC3\xA9 = Night | "},
        {"the first of a key twice", "[Basic]\nSceneCollection=First\nSceneCollection=Second\n", "First | "},
        {"the same keys in another section", "[Video]\nSceneCollection=Wrong\n[Basic]\nSceneCollectionFile=x\n",
         " | x"},
        {"the section's name in another case", "[basic]\nSceneCollection=Show\n", "<none>"},
        {"the section ends before the keys", "[Basic]\nProfile=Main\n[Video]\nSceneCollection=Show\n", "<none>"},
        {"empty values", "[Basic]\nSceneCollection=\nSceneCollectionFile=\n", "<none>"},
        {"not UTF-8", "[Basic]\nSceneCollection=Caf\xE9\n", "<none>"},
        {"empty", "", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ProfileTree obs;
        // Only "global.ini" is written, so the answer can't come from "user.ini".
        obs.Write("global.ini", c.ini);
        EXPECT_EQ(Described(ObsActiveCollectionOf(obs.Path())), c.expected);
    }
    // A folder with neither file gives no value, the same as files that name nothing.
    ProfileTree none;
    EXPECT_FALSE(ObsActiveCollectionOf(none.Path()));
}

// OBS Studio 31.0 moved the keys to "user.ini" and left "global.ini" as it was before the upgrade.
TEST(ObsActiveCollectionOf, UserIniBeforeGlobalIni) {
    // Names a different collection from the "user.ini" texts, so an answer taken from the wrong
    // file is visible in the result.
    const QByteArray stale = "[General]\nLastVersion=503316480\n\n[Basic]\nSceneCollection=Old Show\n"
                             "SceneCollectionFile=Old_Show\n";
    const struct {
        const char* why;
        // No value means that the file is not written at all, which is a different case from a
        // file that exists and names nothing.
        std::optional<QByteArray> userIni;
        std::optional<QByteArray> globalIni;
        const char* expected;
    } cases[] = {
        {"OBS Studio 30: global.ini alone", std::nullopt, stale, "Old Show | Old_Show"},
        {"OBS Studio 31.0: the file name without .json",
         "[General]\nPregenerate=false\n\n[Basic]\nProfile=Main\nSceneCollection=Live - A/B\n"
         "SceneCollectionFile=Live__AB\n",
         stale, "Live - A/B | Live__AB"},
        {"OBS Studio 31.1: with .json, a byte-order mark and CR LF",
         "\xEF\xBB\xBF[Basic]\r\nSceneCollection=Live - A/B\r\nSceneCollectionFile=Live__AB.json\r\n", stale,
         "Live - A/B | Live__AB.json"},
        {"OBS Studio 31 after a fresh install",
         "[Basic]\nSceneCollection=Untitled\nSceneCollectionFile=Untitled.json\n", std::nullopt,
         "Untitled | Untitled.json"},
        {"a user.ini that names none", "[General]\nPregenerate=false\n[Basic]\nProfile=Main\n", stale,
         "Old Show | Old_Show"},
        {"a user.ini with empty values", "[Basic]\nSceneCollection=\nSceneCollectionFile=\n", stale,
         "Old Show | Old_Show"},
        {"a user.ini that is no UTF-8", "[Basic]\nSceneCollection=Caf\xE9\n", stale, "Old Show | Old_Show"},
        {"neither names one", "[Basic]\n", "[General]\n", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ProfileTree obs;
        if (c.userIni) {
            obs.Write("user.ini", *c.userIni);
        }
        if (c.globalIni) {
            obs.Write("global.ini", *c.globalIni);
        }
        // The file name comes back as it was written, with or without ".json". Falling back to
        // "global.ini" needs a "user.ini" that is missing, is not UTF-8, or gives neither key a
        // value.
        EXPECT_EQ(Described(ObsActiveCollectionOf(obs.Path())), c.expected);
    }
}

// The collection files as OBS Studio names them: blanks made "_", other characters dropped, so
// that the file name often differs from the collection's name inside.
TEST(ObsActiveCollectionName, ByItsFileFirstThenByItsName) {
#if defined(_WIN32) || defined(__APPLE__)
    // File systems on these platforms usually ignore letter case, so "GAMING.json" reaches
    // "gaming.json" and its collection "Gaming".
    const char* const otherCase = "Gaming";
#else
    // Here "GAMING.json" is a different file from "gaming.json", and the name "Gone" given beside
    // it matches no collection either, so nothing is left to find.
    const char* const otherCase = "<none>";
#endif
    // The file decides first: "Gaming" with the file "Live__AB.json" gives "Live - A/B". The name
    // is tried when the file leads nowhere, and must match exactly. Once "user.ini" names
    // something, "global.ini" is not asked, even if what it names is gone.
    const struct {
        const char* why;
        QByteArray userIni;
        std::optional<QByteArray> globalIni;
        const char* expected;
    } cases[] = {
        {"OBS Studio 31.1", "[Basic]\nSceneCollection=Live - A/B\nSceneCollectionFile=Live__AB.json\n", std::nullopt,
         "Live - A/B"},
        {"OBS Studio 31.0", "[Basic]\nSceneCollection=Live - A/B\nSceneCollectionFile=Live__AB\n", std::nullopt,
         "Live - A/B"},
        {"the file before the name", "[Basic]\nSceneCollection=Gaming\nSceneCollectionFile=Live__AB.json\n",
         std::nullopt, "Live - A/B"},
        {"a lower-case file holding an upper-case name", "[Basic]\nSceneCollectionFile=gaming\n", std::nullopt,
         "Gaming"},
        {"the file in another letter case, as the system finds files",
         "[Basic]\nSceneCollection=Gone\nSceneCollectionFile=GAMING.json\n", std::nullopt, otherCase},
        {"a file no longer there: by the name", "[Basic]\nSceneCollection=Gaming\nSceneCollectionFile=Old.json\n",
         std::nullopt, "Gaming"},
        {"the name alone, exactly", "[Basic]\nSceneCollection=Live - A/B\n", std::nullopt, "Live - A/B"},
        {"the name in another letter case", "[Basic]\nSceneCollection=gaming\n", std::nullopt, "<none>"},
        {"the file name taken for the name", "[Basic]\nSceneCollection=Live__AB\n", std::nullopt, "<none>"},
        {"user.ini names one that is gone: the stale global.ini does not count",
         "[Basic]\nSceneCollection=Gone\nSceneCollectionFile=Gone.json\n",
         "[Basic]\nSceneCollection=Gaming\nSceneCollectionFile=gaming\n", "<none>"},
        {"user.ini names none: global.ini does", "[Basic]\nProfile=Main\n",
         "[Basic]\nSceneCollection=Live - A/B\nSceneCollectionFile=Live__AB\n", "Live - A/B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ProfileTree obs;
        // The file name and the name inside differ in more than letter case, so "Live__AB" given
        // as a collection's name must find nothing.
        obs.Write("basic/scenes/Live__AB.json", "{\n    \"name\": \"Live - A/B\",\n    \"sources\": []\n}");
        // File name and inner name differ only in the case of the first letter, which makes a
        // mix-up of the two visible: the answer must be "Gaming", as written inside.
        obs.Write("basic/scenes/gaming.json", R"({"name":"Gaming","sources":[]})");
        // No case expects this one. It has no "sources" and must still be listed.
        obs.Write("basic/scenes/Image_MaskBlend.json", R"({"name":"Image Mask/Blend"})");
        obs.Write("user.ini", c.userIni);
        if (c.globalIni) {
            obs.Write("global.ini", *c.globalIni);
        }
        // The collections are listed first and passed in, so the active one is sought among them.
        const std::vector<ObsSceneCollection> collections = ObsSceneCollections(obs.Path("basic/scenes"));
        ASSERT_EQ(collections.size(), 3U);
        EXPECT_EQ(ObsActiveCollectionName(obs.Path(), collections).value_or("<none>").toStdString(), c.expected);
    }
}

} // namespace
