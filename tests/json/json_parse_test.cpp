/*
 * Pins down the grammar of the parser and the shape of the tree it builds. Two tables feed texts
 * to one parameterized test, which compares the compact form, or the lack of a result, and then
 * sends the same text through the byte reader. The remaining tests look at the tree itself: values
 * by kind, repeated names, nesting depth, the object requirement and who owns the nodes. Nodes are
 * reached through plain pointers into a TJSONDocument, so the tests keep the document alive while
 * they use them.
 */
#include "json_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace jsontest;
using json::JSONKind;

// The input is a std::u16string so that a row can contain U+0000, as long as it gives the length.
struct ParseCase {
    std::u16string text;
    const char* compact; // the compact form, or kNothing
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << U8(c.text);
}

class ParseTable : public testing::TestWithParam<ParseCase> {};

// Whatever parses comes back out in its compact form; whatever does not gives nothing. Every row
// also goes through the one-pass UTF-8 reader, which must agree with decoding and parsing.
TEST_P(ParseTable, GivesCompactFormOrNothing) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(CompactOf(c.text), c.compact);
    // As a file's bytes (where a leading U+FEFF counts as the mark); lone surrogates have no UTF-8 form.
    const std::string bytes = U8(c.text);
    // The way to UTF-8 and back detects texts that have no UTF-8 form: they come back changed, and
    // the byte comparison is skipped for them.
    if (U(bytes) == c.text) {
        // The two byte routes are compared with each other, not with c.compact, since a leading
        // U+FEFF can change the result. U+FEFF U+FEFF {} is refused as text, but as bytes the
        // first one is the mark and the rest parses to {}.
        EXPECT_EQ(OutcomeViaBytes(bytes), OutcomeViaDecode(bytes));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseTable,
    testing::Values(
        ParseCase{u"{\"a\":1}\r\n", R"({"a":1})"}, ParseCase{u" \t\n\r[1] \t\n\r", "[1]"},
        ParseCase{u"\"abc\"\n", R"("abc")"},
        ParseCase{u"{ \"a\" : [ 1 , 2 ] , \"b\" : { } , \"c\" : [ ] }", R"({"a":[1,2],"b":{},"c":[]})"},
        ParseCase{u"{\"a\":1,\"a\":2}", R"({"a":1,"a":2})"}, ParseCase{u"[true,false,null]", "[true,false,null]"},
        ParseCase{u"\"\"", R"("")"}, ParseCase{u"\uFEFF{}", "{}"},
        // Numbers keep their characters.
        ParseCase{u"[1.50,-0,1E+05,123456789012345678901234567890]", "[1.50,-0,1E+05,123456789012345678901234567890]"},
        ParseCase{u"[0,-0.0e-0,1e5,2E-3,0.25e+10,-1234.5678]", "[0,-0.0e-0,1e5,2E-3,0.25e+10,-1234.5678]"},
        ParseCase{u"-7", "-7"},
        // Escapes resolve; the written form escapes again by its own table.
        ParseCase{u"[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]", R"(["\"\\\/\b\f\n\r\t"])"},
        ParseCase{u"\"\\u0041\\u00e9\\u00E9\\u20AC\"", "\"A\u00e9\u00e9\u20ac\""},
        ParseCase{u"\"\\uD83D\\uDE00\"", "\"\U0001F600\""},
        ParseCase{u"\"\\u001b\\u0000\\u007f\"", "\"\\u001B\\u0000\x7f\""},
        // Raw control characters stand for themselves inside strings.
        ParseCase{u"\"a\tb\x01\n\"", R"("a\tb\u0001\n")"}, ParseCase{u"\"\u00e9\U0001F600\"", "\"\u00e9\U0001F600\""},
        // Lone halves of surrogate pairs survive as the same escape.
        ParseCase{u"\"\\uD800\"", R"("\uD800")"}, ParseCase{u"\"\\udc00x\\uDBFF\"", R"("\uDC00x\uDBFF")"},
        ParseCase{u"\"\\uDC00\\uD800\"", R"("\uDC00\uD800")"}, ParseCase{u"[\"\xD800\"]", R"(["\uD800"])"}));

// A single leading U+FEFF is skipped, but a second one counts as an unknown character. The row
// with [1] and a NUL passes length 4 so that the NUL is really there, as trailing garbage. In
// "abc\" the backslash takes the last quote, so the string never ends. In 01 and 1,5 a valid
// number is followed by something that may not stand there.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseTable,
    testing::Values(ParseCase{u"", kNothing}, ParseCase{u"   ", kNothing}, ParseCase{u"\r\n\t ", kNothing},
                    ParseCase{u"\uFEFF", kNothing}, ParseCase{u"\uFEFF\uFEFF{}", kNothing},
                    // Trailing garbage and structure.
                    ParseCase{u"{\"a\":1} x", kNothing}, ParseCase{u"[1]]", kNothing},
                    ParseCase{u"{\"a\":1}}", kNothing}, ParseCase{std::u16string(u"[1]\0", 4), kNothing},
                    ParseCase{u"{\"a\":1,}", kNothing}, ParseCase{u"[1,]", kNothing}, ParseCase{u"[,1]", kNothing},
                    ParseCase{u"{,}", kNothing}, ParseCase{u"[1 2]", kNothing}, ParseCase{u"{\"a\" 1}", kNothing},
                    ParseCase{u"{\"a\":}", kNothing}, ParseCase{u"{\"a\":1 \"b\":2}", kNothing},
                    ParseCase{u"{'a':1}", kNothing}, ParseCase{u"{a:1}", kNothing}, ParseCase{u"{1:2}", kNothing},
                    ParseCase{u"{\"a\":1", kNothing}, ParseCase{u"[", kNothing}, ParseCase{u"{", kNothing},
                    // Only blank, tab, LF and CR are whitespace.
                    ParseCase{u"\f{}", kNothing}, ParseCase{u"\v[]", kNothing}, ParseCase{u"\u00A0{}", kNothing},
                    ParseCase{u"[1,\u2028 2]", kNothing},
                    // Literals are small letters only.
                    ParseCase{u"True", kNothing}, ParseCase{u"nul", kNothing}, ParseCase{u"truex", kNothing},
                    ParseCase{u"NaN", kNothing}, ParseCase{u"Infinity", kNothing}, ParseCase{u"-Infinity", kNothing},
                    // Numbers.
                    ParseCase{u"{\"a\":01}", kNothing}, ParseCase{u"-01", kNothing}, ParseCase{u"1.", kNothing},
                    ParseCase{u".5", kNothing}, ParseCase{u"1e", kNothing}, ParseCase{u"1e+", kNothing},
                    ParseCase{u"+1", kNothing}, ParseCase{u"-", kNothing}, ParseCase{u"[-]", kNothing},
                    ParseCase{u"-e5", kNothing}, ParseCase{u"-E5", kNothing}, ParseCase{u"[-e5]", kNothing},
                    ParseCase{u"0x10", kNothing}, ParseCase{u"1.0.", kNothing}, ParseCase{u"1,5", kNothing},
                    // Strings.
                    ParseCase{u"\"abc", kNothing}, ParseCase{u"\"abc\\\"", kNothing}, ParseCase{u"\"\\", kNothing},
                    ParseCase{u"\"\\x\"", kNothing}, ParseCase{u"\"\\U0041\"", kNothing},
                    ParseCase{u"\"\\u12\"", kNothing}, ParseCase{u"\"\\u12G4\"", kNothing},
                    ParseCase{u"\"\\u\"", kNothing}, ParseCase{u"\"\\'\"", kNothing}));

TEST(ParseValue, ValueTextsFollowTheKinds) {
    struct Row {
        const char16_t* text;
        JSONKind kind;
        const char16_t* value;
    };
    // Strings give their text with escapes resolved, numbers give their original characters, and
    // literals give their own names. Objects and arrays give an empty text whatever they contain.
    const Row rows[] = {
        {u"\"Main\"", JSONKind::String, u"Main"},
        {u"\"a\\/b\"", JSONKind::String, u"a/b"},
        {u"\"caf\\u00e9\"", JSONKind::String, u"caf\u00e9"},
        {u"1.50", JSONKind::Number, u"1.50"},
        {u"true", JSONKind::True, u"true"},
        {u"false", JSONKind::False, u"false"},
        {u"null", JSONKind::Null, u"null"},
        {u"{}", JSONKind::Object, u""},
        {u"[1]", JSONKind::Array, u""},
        {u"{\"a\":\"b\"}", JSONKind::Object, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(U8(row.text));
        const json::TJSONDocument document = json::ParseJSONValue(row.text);
        ASSERT_TRUE(document);
        EXPECT_EQ(document.Root()->Kind(), row.kind);
        EXPECT_EQ(document.Root()->Value(), row.value);
        // A number is a kind of string; nothing else is.
        const bool textual = row.kind == JSONKind::String || row.kind == JSONKind::Number;
        EXPECT_EQ(document.Root()->AsString() != nullptr, textual);
        EXPECT_EQ(document.Root()->AsObject() != nullptr, row.kind == JSONKind::Object);
        EXPECT_EQ(document.Root()->AsArray() != nullptr, row.kind == JSONKind::Array);
    }
}

TEST(ParseValue, RepeatedNamesStaySeparatePairsInDocumentOrder) {
    const json::TJSONDocument document = json::ParseJSONValue(u"{\"a\":1,\"b\":[2,3],\"a\":\"x\\/y\",\"\":null}");
    const json::TJSONObject* object = json::RequireObject(document);
    ASSERT_NE(object, nullptr);
    // Four pairs means that the second "a" neither replaced the first nor was dropped. The check
    // is fatal because the loop below indexes up to 3.
    ASSERT_EQ(object->Count(), 4u);
    const char16_t* names[] = {u"a", u"b", u"a", u""};
    // The empty text at index 1 is the array, which has no text of its own; its items are checked
    // after the loop.
    const char16_t* values[] = {u"1", u"", u"x/y", u"null"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(object->Pairs()[i].Name(), names[i]);
        EXPECT_EQ(object->Pairs()[i].JsonString->Value(), names[i]);
        EXPECT_EQ(object->Pairs()[i].JsonValue->Value(), values[i]);
    }
    const json::TJSONArray* array = object->Pairs()[1].JsonValue->AsArray();
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Count(), 2u);
    EXPECT_EQ(array->Items()[0]->Value(), u"2");
    EXPECT_EQ(array->Items()[1]->Value(), u"3");
}

// Repeats the opening text, adds the inner text once and closes as often as it opened: Nested(2,
// u"{\"a\":", u"1", u"}") gives {"a":{"a":1}}.
std::u16string Nested(int depth, const char16_t* open, const char16_t* inner, const char16_t* close) {
    std::u16string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

TEST(ParseValue, AtMost512ObjectsAndArraysOpenAtOnce) {
    struct Row {
        const char16_t *open, *inner, *close;
    };
    const Row rows[] = {{u"[", u"", u"]"}, {u"{\"a\":", u"1", u"}"}, {u"[{\"k\":", u"[[]]", u"}]"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(U8(row.open));
        // The last row opens two per step and its inner [[]] two more.
        const bool pairs = std::u16string_view(row.open).size() > 5;
        // For the paired row, 255 steps open 510 levels and the inner [[]] brings them to 512,
        // which fits; 256 steps reach 514. The other rows open one level per step, so 512 fits and
        // 513 does not. The paired opening is told apart by its length, 6 characters against 5 at
        // most.
        const int limit = pairs ? 255 : 512;
        const std::u16string fits = Nested(limit, row.open, row.inner, row.close);
        const std::u16string over = Nested(limit + 1, row.open, row.inner, row.close);
        EXPECT_TRUE(json::ParseJSONValue(fits));
        EXPECT_FALSE(json::ParseJSONValue(over));
        EXPECT_TRUE(json::ParseJSONBytes(U8(fits)));
        EXPECT_FALSE(json::ParseJSONBytes(U8(over)));
    }
    // Closed levels don't count: many siblings at the deepest level still parse.
    std::u16string siblings = u"["; // appended piecewise: GCC 12 falsely warns (-Wrestrict) on u"[" + string
    // The outer bracket and one branch have 511 levels open at once, but 1021 are opened in all,
    // so a counter that did not go down at closing brackets would refuse this text.
    siblings += Nested(510, u"[", u"", u"]") + u"," + Nested(510, u"[", u"", u"]") + u"]";
    EXPECT_TRUE(json::ParseJSONValue(siblings));
    // Far deeper text gives nothing without exhausting the stack.
    EXPECT_FALSE(json::ParseJSONValue(std::u16string(1'000'000, u'[')));
}

TEST(ObjectRequirement, GivesTheObjectNothingOrInvalidClassTypecast) {
    // A text that does not parse gives null and no exception, so callers can tell it from a root
    // of the wrong kind. The document is a temporary here, so the result may be compared but not
    // followed.
    EXPECT_EQ(json::RequireObject(json::ParseJSONValue(u"{\"a\":1,}")), nullptr);
    const json::TJSONDocument object = json::ParseJSONValue(u"{\"a\":1}");
    EXPECT_EQ(json::RequireObject(object), object.Root());
    for (const char16_t* text : {u"\"abc\"\n", u"[1]", u"1", u"true", u"null"}) {
        SCOPED_TRACE(U8(text));
        const json::TJSONDocument document = json::ParseJSONValue(text);
        ASSERT_TRUE(document);
        try {
            json::RequireObject(document);
            // Reached only if RequireObject returned normally. The try block is written out,
            // rather than using EXPECT_THROW, because the message is checked as well.
            ADD_FAILURE() << "no error";
        } catch (const base::Error& error) {
            EXPECT_EQ(error.message(), u"Invalid class typecast");
        }
    }
}

TEST(Document, MovesOwnershipAndOwnsNewStrings) {
    json::TJSONDocument first = json::ParseJSONValue(u"{\"a\":\"b\"}");
    const json::TJSONValue* root = first.Root();
    json::TJSONDocument second = std::move(first);
    EXPECT_FALSE(first);
    // The root keeps its address, so a move hands over the tree without copying it, and pointers
    // taken before the move stay good as long as the new owner lives.
    EXPECT_EQ(second.Root(), root);
    // The new string belongs to the document that made it, so the test does not delete it.
    json::TJSONString* text = second.NewString(u"caf\u00e9");
    EXPECT_EQ(text->Value(), u"caf\u00e9");
    EXPECT_EQ(text->Kind(), JSONKind::String);
    // An empty document can hold new strings too.
    json::TJSONDocument empty;
    EXPECT_EQ(empty.NewString(u"")->Value(), u"");
    // Even an empty string needs a node, so the count rises above zero although no characters are
    // stored.
    EXPECT_GT(empty.AllocatedBytes(), 0u);
}

} // namespace
