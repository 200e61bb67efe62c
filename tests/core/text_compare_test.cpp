// The text comparisons: which code units fold, and that the fold key finds exactly the repeats
// that the ASCII case-insensitive comparison calls equal.

#include "core/analysis/profile_analysis.h"
#include "core/qt_text.h"
#include "core/text_compare.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
    const char16_t* a;
    const char16_t* b;
    bool exact;
    bool ignoringAsciiCase;
};

TEST(TextCompare, ExactAndAsciiCaseInsensitive) {
    const Pair cases[] = {
        {u"Main", u"Main", true, true},
        {u"Main", u"MAIN", false, true},
        {u"main", u"mAiN", false, true},
        {u"", u"", true, true},
        {u"Main", u"Main ", false, false},
        {u"Mai", u"Main", false, false},
        // Only a to z fold: neighbours of the letter ranges and letters outside ASCII stay apart.
        {u"@", u"`", false, false},
        {u"[", u"{", false, false},
        {u"Z", u"z", false, true},
        {u"\u00DCbung", u"\u00FCbung", false, false},
        {u"\u00C4rger", u"\u00C4RGER", false, true},
        {u"\u017F", u"S", false, false}, // long s: no Unicode case folding
    };
    for (const Pair& c : cases) {
        SCOPED_TRACE(ToQString(c.a).toStdString() + " | " + ToQString(c.b).toStdString());
        EXPECT_EQ(SameText(c.a, c.b), c.exact);
        EXPECT_EQ(SameTextIgnoringAsciiCase(c.a, c.b), c.ignoringAsciiCase);
        EXPECT_EQ(SameTextIgnoringAsciiCase(c.b, c.a), c.ignoringAsciiCase);
    }
}

// Every pair of code units up to U+017F: the key and the comparison agree, and only a..z meet A..Z.
TEST(TextCompare, FoldKeyAgreesWithComparisonForEveryCodeUnitPair) {
    for (char16_t x = 0; x < 0x180; ++x) {
        for (char16_t y = 0; y < 0x180; ++y) {
            const std::u16string a(1, x), b(1, y);
            const bool asciiPair = (x >= u'a' && x <= u'z' && y == x - 32) || (y >= u'a' && y <= u'z' && x == y - 32);
            const bool expected = x == y || asciiPair;
            ASSERT_EQ(SameTextIgnoringAsciiCase(a, b), expected) << int(x) << " " << int(y);
            ASSERT_EQ(AsciiFoldKey(ToQString(a)) == AsciiFoldKey(ToQString(b)), expected) << int(x) << " " << int(y);
        }
    }
}

TEST(TextCompare, ContainsIsCaseSensitiveAndEmptyMatchesNothing) {
    const struct {
        const char16_t* text;
        const char16_t* part;
        bool contains;
    } cases[] = {
        {u"collection", u"collection", true},
        {u"collections", u"collection", true},
        {u"collectionName", u"collection", true},
        {u"my_collection", u"collection", true},
        {u"Collection", u"collection", false},
        {u"sceneCollection", u"collection", false},
        {u"collectio", u"collection", false},
        {u"", u"collection", false},
        {u"collection", u"", false},
        {u"", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToQString(c.text).toStdString() + " / " + ToQString(c.part).toStdString());
        EXPECT_EQ(ContainsText(c.text, c.part), c.contains);
    }
}

TEST(TextCompare, RepeatsDroppedIgnoringAsciiCaseFirstMetKept) {
    EXPECT_EQ(WithoutRepeats({"Main", "main", "MAIN", "Main"}), QStringList{"Main"});
    EXPECT_EQ(WithoutRepeats({"b", "A", "B", "a", ""}), (QStringList{"b", "A", ""}));
    EXPECT_EQ(WithoutRepeats({"\u00C4rger", "\u00E4rger"}), (QStringList{"\u00C4rger", "\u00E4rger"}));
    EXPECT_EQ(WithoutRepeats({"", ""}), QStringList{""});
}

} // namespace
