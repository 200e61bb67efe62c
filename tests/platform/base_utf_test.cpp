// The encoding forms and the error type of the base library: strict and lenient conversions on the
// cases where UTF-8 and UTF-16 go wrong, and every code point through both forms.

#include "base/error.h"
#include "base/utf.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

// Both directions are expected to raise this same wording, and the two Strict helpers compare it
// in full, so a changed message fails each ill-formed row.
const std::u16string kNoMapping = u"No mapping for the Unicode character exists in the target multi-byte code page";

// The strict decoding, or nothing when it raises the "No mapping" error.
std::optional<std::u16string> Strict(std::string_view bytes) {
    // EXPECT_EQ does not leave the function, so a wrong message is reported and the empty result
    // still reaches the caller's comparison. An exception of another type is not caught here and
    // fails the test.
    try {
        return base::DecodeUtf8(bytes);
    } catch (const base::Error& error) {
        EXPECT_EQ(error.message(), kNoMapping);
        return std::nullopt;
    }
}

// The argument's type picks the overload, so both tables can write Strict(...): a std::string is
// decoded, a std::u16string encoded.
std::optional<std::string> Strict(std::u16string_view text) {
    try {
        return base::EncodeUtf8(text);
    } catch (const base::Error& error) {
        EXPECT_EQ(error.message(), kNoMapping);
        return std::nullopt;
    }
}

// For a well-formed row the lenient text is also the strict result; for the others the strict call
// has to raise.
struct BytesCase {
    const char* what;
    std::string bytes;
    std::u16string lenient; // U+FFFD for each byte that starts no well-formed sequence
    bool wellFormed;
};

TEST(Utf8Decoding, StrictRefusesWhatLenientReplaces) {
    const std::u16string r = u"\uFFFD";
    // E0 allows only A0 to BF as its second byte, so in E0 9F BF the lead starts nothing and 9F
    // and BF are stray: three replacements. A truncated E2 82 likewise gives two, not one for the
    // whole fragment. The literals split before "b" and "a" because a hex escape takes in each hex
    // digit that follows it.
    const BytesCase cases[] = {
        {"empty", "", u"", true},
        {"ASCII", "a\x7F", u"a\x7F", true},
        {"two bytes, lowest and highest", "\xC2\x80\xDF\xBF", u"\u0080\u07FF", true},
        {"three bytes, lowest and highest", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF", true},
        {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000", true},
        {"four bytes, lowest and highest", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF", true},
        {"overlong two bytes", "\xC0\x80", r + r, false},
        {"overlong two bytes, C1", "\xC1\xBF", r + r, false},
        {"overlong three bytes", "\xE0\x9F\xBF", r + r + r, false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", r + r + r + r, false},
        {"encoded surrogate", "\xED\xA0\x80", r + r + r, false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r, false},
        {"lead byte F5", "\xF5\x80\x80\x80", r + r + r + r, false},
        {"stray continuation byte",
         "a\x80"
         "b",
         u"a" + r + u"b", false},
        {"truncated at the end", "a\xE2\x82", u"a" + r + r, false},
        {"truncated before ASCII",
         "\xE2\x82"
         "a",
         r + r + u"a", false},
        {"FE and FF", "\xFE\xFF", r + r, false},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base::FromUtf8(c.bytes), c.lenient);
        EXPECT_EQ(base::IsWellFormedUtf8(c.bytes), c.wellFormed);
        EXPECT_EQ(Strict(c.bytes), c.wellFormed ? std::optional(c.lenient) : std::nullopt);
    }
}

// A lone surrogate stays in codePoints as its own value, while the UTF-8 form has to replace it.
struct UnitsCase {
    const char* what;
    std::u16string text;
    std::u32string codePoints;
    std::string lenient; // EF BF BD for each lone surrogate
    bool lone;
};

TEST(Utf16Text, PairsJoinAndLoneSurrogatesAreFound) {
    // The pair joins as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    const char16_t high = 0xD83D, low = 0xDE00; // U+1F600
    const std::string r = "\xEF\xBF\xBD";
    const std::string smile = "\xF0\x9F\x98\x80";
    const UnitsCase cases[] = {
        {"empty", u"", U"", "", false},
        {"BMP text", u"a\u00E9\u20AC\uFFFF", U"a\u00E9\u20AC\uFFFF", "a\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF", false},
        {"a pair", {u'a', high, low, u'b'}, {U'a', 0x1F600, U'b'}, "a" + smile + "b", false},
        {"highest pair", {0xDBFF, 0xDFFF}, {0x10FFFF}, "\xF4\x8F\xBF\xBF", false},
        {"high at the end", {u'a', high}, {U'a', high}, "a" + r, true},
        {"high before a non-low", {high, u'b'}, {high, U'b'}, r + "b", true},
        {"two highs then a low", {high, high, low}, {high, 0x1F600}, r + smile, true},
        {"low alone", {low}, {low}, r, true},
        {"low before high", {low, high}, {low, high}, r + r, true},
    };
    for (const UnitsCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base::ToCodePoints(c.text), c.codePoints);
        EXPECT_EQ(base::HasLoneSurrogate(c.text), c.lone);
        EXPECT_EQ(base::ToUtf8(c.text), c.lenient);
        EXPECT_EQ(Strict(c.text), c.lone ? std::nullopt : std::optional(c.lenient));
    }
}

// Every scalar value goes through UTF-8 and UTF-16 and back; the inline pieces the JSON engine uses
// agree with the whole-text conversions.
TEST(EncodingForms, EveryCodePointRoundTrips) {
    // Surrogates are skipped because they have no well-formed UTF-8, which leaves 1,112,064
    // values. The checks are ASSERTs so that the first bad value ends the test instead of adding a
    // failure for each one after it.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (base::IsSurrogate(cp)) {
            continue;
        }
        char bytes[4];
        // PutUtf8 returns the position after the last byte written, so the difference is the
        // length; four bytes hold the longest form.
        const std::size_t length = static_cast<std::size_t>(base::PutUtf8(bytes, cp) - bytes);
        ASSERT_EQ(length, cp < 0x80 ? 1u : cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u) << std::hex << unsigned(cp);
        const auto* first = reinterpret_cast<const unsigned char*>(bytes);
        // A one-byte character is left out: one byte short of it would be an empty range.
        if (cp >= 0x80) {
            char32_t decoded = 0;
            ASSERT_EQ(base::DecodeUtf8Sequence(first, first + length, decoded), length) << std::hex << unsigned(cp);
            ASSERT_EQ(decoded, cp);
            // One byte short is never a sequence.
            ASSERT_EQ(base::DecodeUtf8Sequence(first, first + length - 1, decoded), 0u) << std::hex << unsigned(cp);
        }
        char16_t units[2];
        const std::size_t count = base::PutUtf16(units, cp);
        // NextCodePoint moves p itself, which must end exactly behind the last unit: one further
        // for U+FFFF, two for U+10000.
        const char16_t* p = units;
        ASSERT_EQ(base::NextCodePoint(p, units + count), cp);
        ASSERT_EQ(p, units + count);
        const std::u16string text(units, count);
        ASSERT_EQ(base::DecodeUtf8(std::string_view(bytes, length)), text) << std::hex << unsigned(cp);
        ASSERT_EQ(base::EncodeUtf8(text), std::string(bytes, length)) << std::hex << unsigned(cp);
    }
}

TEST(Error, MessageInUtf16AndWhatInUtf8) {
    try {
        // The lone surrogate shows the difference between the two texts: message() keeps the unit
        // D800, what() holds EF BF BD in its place. PathSuffix adds the line break and the
        // brackets around the path.
        throw base::Error(u"Caf\u00E9 " + std::u16string(1, char16_t(0xD800)) + base::PathSuffix(u"/p/\u00E9.json"));
    } catch (const platform::Error& error) { // the OS layer's name for the same type
        EXPECT_EQ(error.message(), u"Caf\u00E9 \xD800\r\n[/p/\u00E9.json]");
        EXPECT_STREQ(error.what(), "Caf\xC3\xA9 \xEF\xBF\xBD\r\n[/p/\xC3\xA9.json]");
    }
}

} // namespace
