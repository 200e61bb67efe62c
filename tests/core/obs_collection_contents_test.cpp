// What one OBS Studio scene collection file holds, and which collection OBS Studio opens, read from
// files the tests write in folders of their own.

#include "core/obs_collection_contents.h"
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
    // A source without filters keeps the colon and the blank after it, so "Overlay" prints as
    // "Overlay: " and the expected texts show two blanks before the next separator.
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

// Entries without a usable name are mixed in on purpose: an empty name, a missing one, a bare
// string in "sources" and an object without "name" in "scene_order". None of them may appear in a
// result.
TEST(ObsCollectionContents, ScenesInputsFiltersAndOrder) {
    ProfileTree obs;
    const std::optional<ObsCollectionContents> contents =
        ReadObsCollectionContents(obs.Write("Live_Show.json", kShowCollection));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->name.toStdString(), "Live Show");
    // The group "Overlay" is listed among the scenes, and the order is that of "sources", not of
    // "scene_order".
    EXPECT_EQ(Described(contents->scenes), "Game: Warm | Overlay:  | Intro: ");
    // The audio devices follow the inputs of "sources" although the file writes them first. A
    // filter counts by its name alone: "Blur" has no id and is kept, while the one with only an id
    // is dropped. Filters that are no list, as for "Logo", count as none. The transition is no
    // input.
    EXPECT_EQ(Described(contents->inputs), "Camera: Blur, Warm | Logo:  | Mic/Aux: Gate | Desktop Audio: ");
    EXPECT_EQ(Lines(contents->sceneOrder), "Intro | Game");

    // The names a button's kind is checked against: a source may be a scene as well.
    EXPECT_EQ(Lines(ObsNamesOfKind(*contents, NameKind::SceneCollection)), "Live Show");
    EXPECT_EQ(Lines(ObsNamesOfKind(*contents, NameKind::Scene)), "Game | Overlay | Intro");
    // Inputs come first, then scenes and groups, because a button may show either as its source.
    EXPECT_EQ(Lines(ObsNamesOfKind(*contents, NameKind::Source)),
              "Camera | Logo | Mic/Aux | Desktop Audio | Game | Overlay | Intro");
    // Filters of scenes come before those of inputs, and a repeated name is listed once: "Warm" is
    // on both "Game" and "Camera" but keeps its first place.
    EXPECT_EQ(Lines(ObsNamesOfKind(*contents, NameKind::Filter)), "Warm | Blur | Gate");
}

// Text that cannot be parsed, or whose root is no object, gives no result at all. An object with
// missing or wrongly typed parts still gives one, with those parts empty.
TEST(ObsCollectionContents, FilesThatHoldNoCollection) {
    const struct {
        const char* why;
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
        // A new folder for each case, so no file of an earlier case is left to be read.
        ProfileTree obs;
        const std::optional<ObsCollectionContents> contents =
            ReadObsCollectionContents(obs.Write("Show.json", c.content));
        // Fatal, since a case that is wrongly read or refused leaves nothing sensible to check in
        // the contents.
        ASSERT_EQ(contents.has_value(), c.read);
        if (contents) {
            EXPECT_EQ(contents->name.toStdString(), "Show"); // the file's name stands for a missing one
            EXPECT_TRUE(contents->scenes.empty());
            EXPECT_TRUE(contents->inputs.empty());
            EXPECT_TRUE(contents->sceneOrder.isEmpty());
        }
    }
    ProfileTree obs;
    EXPECT_FALSE(ReadObsCollectionContents(obs.Path("missing.json")));
    // Asserted, because without the folder the next line would only repeat the check for a missing
    // file.
    ASSERT_TRUE(QDir(obs.Path()).mkdir("Folder.json"));
    EXPECT_FALSE(ReadObsCollectionContents(obs.Path("Folder.json")));
}

// Section and key must match whole and in case, so "[basic]" and "SceneCollectionFile" give
// nothing. The value starts after the first equals sign, which lets a name contain another one,
// and blanks around it are cut. An empty value counts as no name.
TEST(ObsActiveCollectionName, SceneCollectionOfTheBasicSection) {
    const struct {
        const char* why;
        QByteArray ini;
        std::optional<QString> name;
    } cases[] = {
        {"as OBS Studio writes it", "[General]\nPregenerate=true\n\n[Basic]\nProfile=Main\nSceneCollection=Live Show\n",
         "Live Show"},
        {"CR LF and a byte-order mark", "\xEF\xBB\xBF[Basic]\r\nSceneCollection=Live Show\r\n[Other]\r\n", "Live Show"},
        {"blanks around key and value", "[Basic]\n  SceneCollection = Live Show  \n", "Live Show"},
        {"UTF-8 beyond ASCII, an equals sign in the name", "[Basic]\nSceneCollection=Caf\xC3\xA9 = Night\n",
         QString::fromUtf8("Caf\xC3\xA9 = Night")},
        {"the same key in another section", "[Video]\nSceneCollection=Wrong\n[Basic]\nSceneCollectionFile=x\n",
         std::nullopt},
        {"the section's name in another case", "[basic]\nSceneCollection=Show\n", std::nullopt},
        {"the section ends before the key", "[Basic]\nProfile=Main\n[Video]\nSceneCollection=Show\n", std::nullopt},
        {"an empty name", "[Basic]\nSceneCollection=\n", std::nullopt},
        {"not UTF-8", "[Basic]\nSceneCollection=Caf\xE9\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ProfileTree obs;
        // The function is given the folder and finds the file in it by this name.
        obs.Write("global.ini", c.ini);
        const std::optional<QString> name = ObsActiveCollectionName(obs.Path());
        // Both sides fall back to the same marker, so a missing name prints readably and differs
        // from an empty one.
        EXPECT_EQ(name.value_or("<none>").toStdString(), c.name.value_or("<none>").toStdString());
    }
    // A folder without the file gives no name, just as an empty file does.
    ProfileTree none;
    EXPECT_FALSE(ObsActiveCollectionName(none.Path()));
}

} // namespace
