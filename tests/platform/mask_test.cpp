/*
 * Checks platform::MatchesMask against tables of a name, a mask and the expected answer. Each
 * table feeds the same parameterized test, so a row runs as a test of its own and a failure shows
 * its name and mask through PrintTo. The tables are split by mask feature: literal text and case
 * folding, "*", a trailing ".*", "?" and bracket sets. Rows share no state, so a new rule needs
 * only a new row.
 */
#include "platform/file_listing.h"
#include "platform/system_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct MaskCase {
    std::u16string name;
    std::u16string mask;
    bool matches;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MaskCase; without it a failing row would print as raw bytes.
void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << '"' << platform::ToUtf8(c.name) << "\" against \"" << platform::ToUtf8(c.mask) << '"';
}

class MatchesMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(MatchesMaskTest, Matches) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(platform::MatchesMask(c.name, c.mask), c.matches);
}

// The two "manifest.jso" rows put the shorter text once on each side: neither a rest of the name
// nor a rest of the mask may pass for a match.
INSTANTIATE_TEST_SUITE_P(Literal, MatchesMaskTest,
                         testing::Values(MaskCase{u"manifest.json", u"manifest.json", true},
                                         MaskCase{u"MANIFEST.JSON", u"manifest.json", true}, // only a to z fold
                                         MaskCase{u"Manifest.Json", u"MANIFEST.json", true},
                                         MaskCase{u"manifest.jso", u"manifest.json", false},
                                         MaskCase{u"manifest.json", u"manifest.jso", false},
                                         MaskCase{u"\u00e4rger", u"\u00c4RGER", false}, // no fold beyond ASCII
                                         MaskCase{u"x", u"", false}, MaskCase{u"", u"", true}));

// In "abcabd" against "*abd", a star that takes nothing gets as far as "ab" and then meets "c"
// where "d" is due. The star has to grow to "abc" before "abd" fits the rest. "*" may also stand
// for nothing, as in ".json".
INSTANTIATE_TEST_SUITE_P(Star, MatchesMaskTest,
                         testing::Values(MaskCase{u"a.json", u"*.json", true}, MaskCase{u".json", u"*.json", true},
                                         MaskCase{u"a.jsonx", u"*.json", false},
                                         MaskCase{u"a.json.bak", u"*.json", false}, MaskCase{u"json", u"*.json", false},
                                         MaskCase{u"abcabd", u"*abd", true}, // needs a retry
                                         MaskCase{u"aXbXbc", u"a*b*c", true}, MaskCase{u"abc", u"a*b*c*d", false},
                                         MaskCase{u"anything", u"**", true}, MaskCase{u"", u"*", true}));

// "*.*" matches every name, a name without a dot too; so does any mask that ends in ".*" for the
// names that match it without its ".*".
INSTANTIATE_TEST_SUITE_P(DotStar, MatchesMaskTest,
                         testing::Values(MaskCase{u"noext", u"*.*", true}, MaskCase{u"a.b.c", u"*.*", true},
                                         MaskCase{u".hidden", u"*.*", true}, MaskCase{u"notes", u"notes.*", true},
                                         MaskCase{u"NOTES.txt", u"notes.*", true},
                                         MaskCase{u"notesx", u"notes.*", false},
                                         MaskCase{u"other", u"notes.*", false}));

INSTANTIATE_TEST_SUITE_P(QuestionMark, MatchesMaskTest,
                         testing::Values(MaskCase{u"abc", u"a?c", true}, MaskCase{u"ac", u"a?c", false},
                                         MaskCase{u"abbc", u"a?c", false}, MaskCase{u"\u00e9", u"?", true},
                                         MaskCase{u"\U0001F600", u"?", true}, // a surrogate pair is one character
                                         MaskCase{u"\U0001F600x", u"??", true}, MaskCase{u"\U0001F600", u"??", false}));

// A range may be written backwards, so "[c-a]" still holds "b". An exclusion folds case as well:
// "B" is kept out by "[!a-c]". For "profile10.json" the set takes the "1", and the "0" then meets
// the mask's "." and fails.
INSTANTIATE_TEST_SUITE_P(Sets, MatchesMaskTest,
                         testing::Values(MaskCase{u"a1", u"[abc]1", true}, MaskCase{u"d1", u"[abc]1", false},
                                         MaskCase{u"b1", u"[a-c]1", true},
                                         MaskCase{u"B1", u"[a-c]1", true}, // ranges fold too
                                         MaskCase{u"b", u"[A-C]", true}, MaskCase{u"d", u"[a-c]", false},
                                         MaskCase{u"b", u"[c-a]", true}, MaskCase{u"5", u"[0-9a-f]", true},
                                         MaskCase{u"E", u"[0-9a-f]", true}, MaskCase{u"g", u"[0-9a-f]", false},
                                         MaskCase{u"x", u"[!a-c]", true}, MaskCase{u"b", u"[!a-c]", false},
                                         MaskCase{u"B", u"[!a-c]", false},
                                         MaskCase{u"]", u"[]]", true},  // "]" first is a member
                                         MaskCase{u"-", u"[a-]", true}, // "-" last is a member
                                         MaskCase{u"[x", u"[x", true},  // no closing "]": an ordinary "["
                                         MaskCase{u"ab", u"a[", false}, MaskCase{u"\u00e9", u"[\u00e0-\u00ea]", true},
                                         MaskCase{u"profile7.json", u"profile[0-9].*", true},
                                         MaskCase{u"profile10.json", u"profile[0-9].*", false}));

} // namespace
