// The reader's and writer's inner loops: the SSE2 form against the plain one on texts of awkward
// lengths and alignments, and whole documents built from such texts against their known results.

#include "json_test_support.h"
#include "json/json_tree.h"
#include "json/text_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace jsontest;
namespace runs = json::runs;

// Lengths around the 8- and 16-unit steps and a few blocks beyond.
constexpr std::size_t kMaxRun = 50;

// Every text of up to kMaxRun copies of `filler` with one `stop` at each position (or none), at
// every alignment of a 16-byte block.
template <class Unit, class Check> void ForEachRun(Unit filler, Unit stop, Check check) {
    std::vector<Unit> buffer(kMaxRun + 16 + 1);
    for (std::size_t length = 0; length <= kMaxRun; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            for (std::size_t align = 0; align < 16; ++align) {
                Unit* text = buffer.data() + align;
                std::fill(text, text + length, filler);
                if (at < length) {
                    text[at] = stop;
                }
                check(text, text + length);
            }
        }
    }
}

#if QUORVEL_JSON_SSE2

TEST(TextRuns, ByteScansAgreeWithThePlainForm) {
    const std::vector<char> notBlank = {'x', '\0', '\x0B', '\x0C', '\x80', '\xFF', '\t', '\n', '\r'};
    const std::vector<char> notDigit = {'/', ':', '.', 'e', '\0', '\x80', '\xB0', '0', '9'};
    const std::vector<char> stringStops = {'"', '\\', '\0', '\x7F', '\x80', '\xC3', '\xFF', '/'};
    for (char filler : {' ', '\t', '\n', '\r'}) {
        for (char stop : notBlank) {
            SCOPED_TRACE(testing::Message() << "blank " << int(filler) << " stop " << int(stop));
            ForEachRun(filler, stop, [](const char* p, const char* end) {
                ASSERT_EQ(runs::sse2::SkipBlanks(p, end), runs::portable::SkipBlanks(p, end));
            });
        }
    }
    for (char stop : notDigit) {
        SCOPED_TRACE(testing::Message() << "digit stop " << int(stop));
        ForEachRun('7', stop, [](const char* p, const char* end) {
            ASSERT_EQ(runs::sse2::SkipDigits(p, end), runs::portable::SkipDigits(p, end));
        });
    }
    for (char stop : stringStops) {
        SCOPED_TRACE(testing::Message() << "string stop " << int(stop));
        ForEachRun('a', stop, [](const char* p, const char* end) {
            ASSERT_EQ(runs::sse2::FindQuoteOrBackslash(p, end), runs::portable::FindQuoteOrBackslash(p, end));
            std::u16string fast(static_cast<std::size_t>(end - p), u'#'), plain = fast;
            const std::size_t n = runs::sse2::WidenPlain(p, end, fast.data());
            ASSERT_EQ(n, runs::portable::WidenPlain(p, end, plain.data()));
            ASSERT_EQ(fast.substr(0, n), plain.substr(0, n));
        });
    }
}

TEST(TextRuns, WriterRunsAgreeWithThePlainForm) {
    // Every boundary of the test on packed bytes: controls, the escaped three, 0x7F/0x80, units that
    // pack to a plain-looking or a saturated byte, surrogates.
    const std::vector<char16_t> stops = {0x00,  0x1F,  0x20,  '"',    '\\',   '/',    0x7F,   0x80,   0xA9,  0xFF,
                                         0x100, 0x122, 0x141, 0x7FFF, 0x8000, 0xD800, 0xDC00, 0xFF41, 0xFFFF};
    for (char16_t filler : {u'a', u'~', u' '}) {
        for (char16_t stop : stops) {
            SCOPED_TRACE(testing::Message() << "filler " << int(filler) << " stop " << int(stop));
            ForEachRun(filler, stop, [](const char16_t* p, const char16_t* end) {
                const auto size = static_cast<std::size_t>(end - p);
                std::string fast8(size, '#'), plain8 = fast8;
                std::u16string fast16(size, u'#'), plain16 = fast16;
                const std::size_t n = runs::portable::CopyPlain(p, end, plain8.data());
                ASSERT_EQ(runs::sse2::CopyPlain(p, end, fast8.data()), n);
                ASSERT_EQ(runs::sse2::CopyPlain(p, end, fast16.data()), n);
                ASSERT_EQ(runs::portable::CopyPlain(p, end, plain16.data()), n);
                ASSERT_EQ(fast8.substr(0, n), plain8.substr(0, n));
                ASSERT_EQ(fast16.substr(0, n), plain16.substr(0, n));
            });
        }
    }
}

TEST(TextRuns, NumberCopiesAgreeWithThePlainForm) {
    const std::string digits = "-1234567890.0987654321e+1234567890E-1234567890.5432109876";
    const std::u16string units = U(digits);
    for (std::size_t n = 0; n <= kMaxRun; ++n) {
        for (std::size_t align = 0; align < 8; ++align) {
            SCOPED_TRACE(testing::Message() << "length " << n << " at " << align);
            std::u16string fast16(n + 1, u'#'), plain16 = fast16;
            runs::sse2::WidenAscii(digits.data() + align, n, fast16.data());
            runs::portable::WidenAscii(digits.data() + align, n, plain16.data());
            ASSERT_EQ(fast16, plain16);
            std::string fast8(n + 1, '#'), plain8 = fast8;
            runs::sse2::NarrowAscii(units.data() + align, n, fast8.data());
            runs::portable::NarrowAscii(units.data() + align, n, plain8.data());
            ASSERT_EQ(fast8, plain8);
        }
    }
}

#endif

// One piece of a string as a document writes it, what the tree holds, and how the compact form
// writes it back (UTF-8).
struct Piece {
    const char* json;
    std::u16string text;
    const char* written;
};

const std::vector<Piece>& Pieces() {
    static const std::vector<Piece> pieces = {
        {"/", u"/", "\\/"},
        {"\\/", u"/", "\\/"},
        {"\\\"", u"\"", "\\\""},
        {"\\\\", u"\\", "\\\\"},
        {"\\n", u"\n", "\\n"},
        {"\t", u"\t", "\\t"},
        {"\x1B", u"\x1B", "\\u001B"},
        {"\\u001b", u"\x1B", "\\u001B"},
        {"\x7F", u"\x7F", "\x7F"},
        {"\xC3\xA9", u"\u00E9", "\xC3\xA9"},
        {"\\u00e9", u"\u00E9", "\xC3\xA9"},
        {"\xE2\x82\xAC", u"\u20AC", "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"\\ud83d\\ude00", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"\\uD800", std::u16string(1, char16_t(0xD800)), "\\uD800"},
        {"\\uDFFF", std::u16string(1, char16_t(0xDFFF)), "\\uDFFF"},
        {"\\uD800x", std::u16string{char16_t(0xD800), u'x'}, "\\uD800x"},
    };
    return pieces;
}

// Strings of plain runs of every length up to kMaxRun, each followed by each piece, behind prefixes
// that shift them across block boundaries: read from UTF-8 bytes, written back as UTF-8 and as text,
// as names and as values, beside numbers of as many digits.
TEST(TextRuns, DocumentsOfAwkwardStringsReadAndWriteExactly) {
    for (std::size_t shift = 0; shift < 16; shift += 5) {
        for (std::size_t run = 0; run <= kMaxRun; ++run) {
            for (const Piece& piece : Pieces()) {
                const std::string plain = std::string(shift, 'k') + std::string(run, 'a');
                const std::string json = plain + piece.json + plain;
                const std::u16string text = U(plain) + piece.text + U(plain);
                const std::string written = plain + piece.written + plain;
                // Built by appending: GCC 12 misreads `"-" + std::string(...)` as an overlapping copy.
                std::string number(1, '-');
                number += std::string(run + 1, '7') + "." + std::string(shift + 1, '0') + "E+5";
                const std::string document =
                    std::string(shift, ' ') + "{\"" + json + "\":[\"" + json + "\"," + number + "]}";
                SCOPED_TRACE(document);

                const json::TJSONDocument tree = json::ParseJSONBytes(document);
                ASSERT_TRUE(tree);
                const auto& pair = json::RequireObject(tree)->Pairs()[0];
                ASSERT_EQ(pair.Name(), text);
                const auto items = pair.JsonValue->AsArray()->Items();
                ASSERT_EQ(items[0]->AsString()->Text(), text);
                ASSERT_EQ(U8(items[1]->AsString()->Text()), number);

                const std::string compact = "{\"" + written + "\":[\"" + written + "\"," + number + "]}";
                ASSERT_EQ(json::ToUtf8(*tree.Root()), compact);
                ASSERT_EQ(U8(json::ToString(*tree.Root())), compact);
                ASSERT_EQ(OutcomeViaDecode(document), compact);
            }
        }
    }
}

} // namespace
