/*
 * Pins the JSON writer to exact expected text: the compact form as UTF-16 and as UTF-8, and the
 * indented form with its line ends. A test usually parses a literal into a tree, writes the tree
 * and compares the result with a second literal, while the escape table makes its string values
 * straight from code units. Where characters could be lost, the written text is parsed again and
 * compared with the first units. Pair replacement is checked through the same compact form, so a
 * wrong value and a disturbed neighbour both show up as a text difference.
 */
#include "json_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace jsontest;

const char16_t* const kWorkedExample = u"{ \"Name\" : \"Pad A\",\n"
                                       u"  \"Settings\": {\"collection\": \"Main\", \"icon\": \"Images\\/a.png\", "
                                       u"\"n\": 1.50, \"n\": 2},\n"
                                       u"  \"List\": [ true, null, -0, \"caf\\u00e9\" ] }";

TEST(WrittenForms, WorkedExampleByteForByte) {
    const json::TJSONDocument document = json::ParseJSONValue(kWorkedExample);
    ASSERT_TRUE(document);
    const std::u16string compact =
        u"{\"Name\":\"Pad A\",\"Settings\":{\"collection\":\"Main\",\"icon\":\"Images\\/a.png\","
        u"\"n\":1.50,\"n\":2},\"List\":[true,null,-0,\"caf\u00e9\"]}";
    // Each line ends in CR LF except the last, and a colon is followed by one space. Depth times
    // indentation gives the leading spaces: "icon" at depth 2 with indentation 4 gets 8.
    const std::u16string pretty = u"{\r\n"
                                  u"    \"Name\": \"Pad A\",\r\n"
                                  u"    \"Settings\": {\r\n"
                                  u"        \"collection\": \"Main\",\r\n"
                                  u"        \"icon\": \"Images\\/a.png\",\r\n"
                                  u"        \"n\": 1.50,\r\n"
                                  u"        \"n\": 2\r\n"
                                  u"    },\r\n"
                                  u"    \"List\": [\r\n"
                                  u"        true,\r\n"
                                  u"        null,\r\n"
                                  u"        -0,\r\n"
                                  u"        \"caf\u00e9\"\r\n"
                                  u"    ]\r\n"
                                  u"}";
    EXPECT_EQ(U8(json::ToString(*document.Root())), U8(compact));
    EXPECT_EQ(U8(json::Format(*document.Root(), 4)), U8(pretty));
    EXPECT_EQ(json::ToUtf8(*document.Root()), U8(compact));
}

TEST(WrittenForms, PrettyFormOfEmptyAndNestedContainers) {
    struct Row {
        const char16_t* text;
        int indentation;
        const char16_t* pretty;
    };
    // An empty container still breaks the line between its brackets, and the closing one is
    // indented like the line that opened it. Indentation 0 drops the leading spaces but keeps the
    // line breaks. With indentation 2, "a" at depth 3 gets 6 spaces.
    const Row rows[] = {
        {u"{}", 4, u"{\r\n}"},
        {u"[]", 4, u"[\r\n]"},
        {u"\"x/y\"", 4, u"\"x\\/y\""},
        {u"12.0", 4, u"12.0"},
        {u"{\"Actions\":{},\"b\":[]}", 4, u"{\r\n    \"Actions\": {\r\n    },\r\n    \"b\": [\r\n    ]\r\n}"},
        {u"{\"Actions\":{}}", 4, u"{\r\n    \"Actions\": {\r\n    }\r\n}"},
        {u"[[1,{\"a\":null}]]", 2, u"[\r\n  [\r\n    1,\r\n    {\r\n      \"a\": null\r\n    }\r\n  ]\r\n]"},
        {u"[1,[2]]", 0, u"[\r\n1,\r\n[\r\n2\r\n]\r\n]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(U8(row.text));
        const json::TJSONDocument document = json::ParseJSONValue(row.text);
        ASSERT_TRUE(document);
        EXPECT_EQ(U8(json::Format(*document.Root(), row.indentation)), U8(row.pretty));
    }
}

// Each character of a string in the compact form, and the same in UTF-8 bytes.
TEST(WrittenForms, EscapeTable) {
    // The text is a std::u16string rather than a pointer because one row is a single U+0000, which
    // a terminated string would lose.
    struct Row {
        std::u16string text;
        const char* written;
    };
    const Row rows[] = {
        {u"\"", R"("\"")"},
        {u"\\", R"("\\")"},
        {u"/", R"("\/")"},
        {u"Images/a.png", R"("Images\/a.png")"},
        {u"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::u16string(1, u'\0'), R"("\u0000")"},
        {u"\x01\x1b\x1f", R"("\u0001\u001B\u001F")"},
        {u"\x0b", R"("\u000B")"},
        {u" ~\x7f", "\" ~\x7f\""},
        {u"caf\u00e9 \u20ac \uFFFF", "\"caf\u00e9 \u20ac \uFFFF\""},
        {u"\U0001F600", "\"\U0001F600\""},
        // Lone halves of surrogate pairs, in any place, become the escape of the same code unit.
        {u"\xD800", R"("\uD800")"},
        {u"\xDFFF", R"("\uDFFF")"},
        {u"a\xDBFFz", R"("a\uDBFFz")"},
        {u"\xDC00\xD800", R"("\uDC00\uD800")"},
        {u"\xD800\xD800\xDC00", "\"\\uD800\U00010000\""},
    };
    json::TJSONDocument document;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        // The string is written without being made the document's root, since the writer takes any
        // value of a tree.
        const json::TJSONString* value = document.NewString(row.text);
        EXPECT_EQ(json::ToUtf8(*value), row.written);
        // U can decode the expected bytes because lone halves appear in them as ASCII escapes.
        EXPECT_EQ(json::ToString(*value), U(row.written));
        // What is written reads back to the same code units.
        const json::TJSONDocument again = json::ParseJSONValue(json::ToString(*value));
        ASSERT_TRUE(again);
        EXPECT_EQ(again.Root()->Value(), row.text);
    }
}

// Numbers must come back digit for digit: the 30-digit one would not survive a conversion to
// double, and 1E+05 would lose its spelling. A slash is written escaped whether or not the source
// escaped it.
TEST(WrittenForms, NumbersAndSlashesAsSaved) {
    const std::pair<const char16_t*, const char*> rows[] = {
        {u"{\"u\":\"x/y\"}", R"({"u":"x\/y"})"},
        {u"{\"u\":\"x\\/y\"}", R"({"u":"x\/y"})"},
        {u"{\"s\":\"\\u001b\"}", R"({"s":"\u001B"})"},
        {u"{\"s\":\"\\u00e9\"}", "{\"s\":\"\u00e9\"}"},
        {u"{\"n\":1E+05}", R"({"n":1E+05})"},
        {u"[1.50,-0,123456789012345678901234567890]", "[1.50,-0,123456789012345678901234567890]"},
    };
    for (const auto& [text, saved] : rows) {
        SCOPED_TRACE(saved);
        // CompactOf turns a text that does not parse into "<nothing>", so such a row fails here as
        // a plain mismatch.
        EXPECT_EQ(CompactOf(text), saved);
    }
}

TEST(ReplacePairValue, SetsTheValueInPlace) {
    struct Row {
        std::size_t pair;
        const char* after;
    };
    // The rows replace a string in the middle, a number at the front and an object at the end.
    const Row rows[] = {
        {1, R"({"a":1,"collection":"New","b":{"c":2}})"},
        {0, R"({"a":"New","collection":"Old","b":{"c":2}})"},
        {2, R"({"a":1,"collection":"Old","b":"New"})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.after);
        // Parsed afresh for each row, because the replacement changes the tree.
        json::TJSONDocument document = json::ParseJSONValue(u"{\"a\":1,\"collection\":\"Old\",\"b\":{\"c\":2}}");
        json::TJSONObject* object = json::RequireObject(document);
        ASSERT_NE(object, nullptr);
        json::TJSONPair& pair = object->Pairs()[row.pair];
        // Copied before the replacement, so the later check compares with the old name whatever
        // happens to the pair. The reference to the pair is used again afterwards too, which
        // requires the replacement to leave it in its place.
        const std::u16string name(pair.Name());
        json::ReplacePairValue(pair, document.NewString(u"New"));
        EXPECT_EQ(json::ToUtf8(*document.Root()), row.after);
        EXPECT_EQ(pair.Name(), name);
        EXPECT_EQ(pair.JsonValue->Kind(), json::JSONKind::String);
    }
    json::TJSONDocument document = json::ParseJSONValue(u"{\"a\":1}");
    // A null value must leave the pair as it was.
    json::ReplacePairValue(json::RequireObject(document)->Pairs()[0], nullptr);
    EXPECT_EQ(json::ToUtf8(*document.Root()), R"({"a":1})");
}

// Texts from a UTF-16 file may hold lone surrogates raw; loading and saving keeps their meaning.
TEST(WrittenForms, RawLoneSurrogateSurvivesLoadAndSave) {
    // FF FE is the byte order mark of little-endian UTF-16, so the loop below puts the low byte
    // first: 0xD83D becomes 3D D8. The closing quote after it is no low half, which leaves the
    // surrogate alone.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : std::u16string(u"[\"a") + char16_t(0xD83D) + u"\"]") {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    const json::TJSONDocument document = json::ParseJSONValue(json::DecodeJSONFileBytes(bytes));
    ASSERT_TRUE(document);
    EXPECT_EQ(document.Root()->AsArray()->Items()[0]->Value(), std::u16string(u"a") + char16_t(0xD83D));
    const std::string saved = json::ToUtf8(*document.Root());
    // UTF-8 has no valid form for a lone surrogate, so the saved text carries it as an escape.
    EXPECT_EQ(saved, R"(["a\uD83D"])");
    const json::TJSONDocument again = json::ParseJSONBytes(saved);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.Root()->AsArray()->Items()[0]->Value(), std::u16string(u"a") + char16_t(0xD83D));
}

} // namespace
