// Which renames can go in one run, and the order the run applies them in.

#include "core/replace/rename.h"

#include <gtest/gtest.h>

namespace {

// Builds the rename a case needs. A scene collection belongs to no collection, so its
// obsCollection stays empty whatever the caller passes; other kinds fall under "Show" unless a
// case names another.
Rename Of(NameKind kind, const QString& from, const QString& to, const QString& collection = "Show",
          const QString& filterSource = {}) {
    Rename rename;
    rename.kind = kind;
    rename.currentName = from;
    rename.newName = to;
    rename.obsCollection = kind == NameKind::SceneCollection ? QString() : collection;
    rename.filterSource = filterSource;
    return rename;
}

// A row of one button's setting.
ButtonRow RowAt(const QString& place, const QString& key) {
    // File and pair number are fixed, so two rows with the same place and key stand for one and
    // the same setting.
    ButtonRow row;
    row.file = "/p/page.json";
    row.place = place;
    row.key = key;
    row.pairs = {0};
    return row;
}

// The chain and the one-name cases differ in letter case on purpose ("B" and "b", "Mic" and
// "mic"): names that differ only in case count as the same name.
TEST(Renames, ThoseThatCannotGoInOneRunAreNamed) {
    const struct {
        const char* what;
        std::vector<Rename> renames;
        const char* named; // a text the message holds; empty: no conflict
    } cases[] = {
        {"a swap", {Of(NameKind::Scene, "A", "B"), Of(NameKind::Scene, "B", "A")}, "They swap their names"},
        {"a chain", {Of(NameKind::Scene, "A", "B"), Of(NameKind::Source, "b", "C")}, "scene \"A\" to \"B\""},
        {"one name two ways",
         {Of(NameKind::Source, "Mic", "Mic 1"), Of(NameKind::Source, "mic", "Mic 2")},
         "Both change the same name"},
        {"collections swap",
         {Of(NameKind::SceneCollection, "X", "Y"), Of(NameKind::SceneCollection, "Y", "X")},
         "They swap"},
        // Names of other collections, of other sources' filters, or of a collection and a scene are
        // other names.
        {"other collections", {Of(NameKind::Scene, "A", "B"), Of(NameKind::Scene, "B", "A", "Other")}, ""},
        {"filters of other sources",
         {Of(NameKind::Filter, "Comp", "Gate", "Show", "Mic"), Of(NameKind::Filter, "Gate", "Comp", "Show", "Desk")},
         ""},
        {"a collection and a scene",
         {Of(NameKind::SceneCollection, "Show", "Cam"), Of(NameKind::Scene, "Cam", "X")},
         ""},
        {"one name of a scene and a source",
         {Of(NameKind::Scene, "Cam", "Camera"), Of(NameKind::Source, "Cam", "Camera")},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QString> conflict = RenamesInConflict(c.renames);
        if (QString(c.named).isEmpty()) {
            // The streamed text is evaluated only when the expectation fails, so an empty optional
            // is not dereferenced here.
            EXPECT_FALSE(conflict) << conflict->toStdString();
        } else {
            // Stops the test before the lines below dereference an empty optional.
            ASSERT_TRUE(conflict);
            EXPECT_TRUE(conflict->contains(c.named)) << conflict->toStdString();
            EXPECT_TRUE(conflict->endsWith("Nothing was changed."));
        }
    }
}

// A setting that names a scene or a source (a screenshot's target) given two names.
TEST(Renames, OnePairGivenTwoNamesIsAConflict) {
    // Both renames reach the same pair of the same row, one wanting "Camera" there and the other
    // "Cam 2", so no single value can satisfy both.
    Rename scene = Of(NameKind::Scene, "Cam", "Camera");
    Rename source = Of(NameKind::Source, "Cam", "Cam 2");
    scene.rows.rows = {RowAt("0,0 Keypad", "screenshotTarget")};
    source.rows.rows = {RowAt("0,0 Keypad", "screenshotTarget")};
    const std::optional<QString> conflict = RenamesInConflict({scene, source});
    ASSERT_TRUE(conflict);
    EXPECT_TRUE(conflict->contains("0,0 Keypad, screenshotTarget"));
    // With the same new name both renames ask for the same value, and sharing the pair does no
    // harm.
    source.newName = "Camera";
    EXPECT_FALSE(RenamesInConflict({scene, source}));
    // The names differ again, so only the other place can be what clears the conflict.
    source.newName = "Cam 2";
    source.rows.rows = {RowAt("1,0 Keypad", "screenshotTarget")};
    EXPECT_FALSE(RenamesInConflict({scene, source}));
}

TEST(Renames, FiltersFirstCollectionsLast) {
    // The input mixes the kinds: Show, A, X, C. The filter C moves to the front and both
    // collections go behind the scene A, while Show stays ahead of X as it was given.
    const std::vector<Rename> ordered =
        InRunOrder({Of(NameKind::SceneCollection, "Show", "Show 2"), Of(NameKind::Scene, "A", "B"),
                    Of(NameKind::SceneCollection, "X", "Y"), Of(NameKind::Filter, "C", "D")});
    std::vector<QString> names;
    for (const Rename& rename : ordered) {
        names.push_back(rename.currentName);
    }
    EXPECT_EQ(names, (std::vector<QString>{"C", "A", "Show", "X"}));
}

} // namespace
