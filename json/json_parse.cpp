/*
 * Parses JSON from UTF-16 text or from raw bytes with one set of templates. ParseJSONBytes hands
 * bytes with a UTF-16 mark to the decoder and on to ParseJSONValue, and parses the rest directly
 * as UTF-8. Each parsing method takes the read position by reference and leaves it just after what
 * it read, so its caller goes on from there. A null or false result passes up through every level
 * and ends the pass. Depth and stacks are not put back after a failure, so a Parser is good for
 * one text.
 */
#include "json_parse.h"

#include "arena.h"
#include "base/utf.h"
#include "file_decoding.h"
#include "text_runs.h"

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

namespace json {

namespace {

// Every nested object or array takes room on the call stack. This bound turns endless nesting into
// an ordinary failure: 512 open levels are accepted, the 513th is not.
constexpr int kMaxDepth = 512;

inline bool IsBlank(unsigned c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}
inline bool IsDigit(unsigned c) {
    // One comparison covers both ends of the range, as a character below "0" wraps round to a huge
    // unsigned number.
    return c - u'0' < 10u;
}

inline int HexValue(unsigned c) {
    if (c - u'0' < 10u) {
        return static_cast<int>(c - u'0');
    }
    // Setting this bit maps "A" to "F" onto "a" to "f", so "B" (0x42) becomes 0x62 and gives 11.
    // Anything that is no hex digit falls through to -1.
    const unsigned lower = c | 0x20u;
    if (lower - u'a' < 6u) {
        return static_cast<int>(lower - u'a' + 10);
    }
    return -1;
}

// The character an escape letter stands for, or 0 for a letter that starts no escape ('u' aside).
constexpr std::array<char16_t, 128> MakeUnescapeTable() {
    std::array<char16_t, 128> table{};
    table['"'] = u'"';
    table['\\'] = u'\\';
    table['/'] = u'/';
    table['b'] = u'\b';
    table['f'] = u'\f';
    table['n'] = u'\n';
    table['r'] = u'\r';
    table['t'] = u'\t';
    return table;
}
constexpr auto kUnescape = MakeUnescapeTable();

} // namespace

// One recursive-descent pass over the text, UTF-16 code units or UTF-8 bytes, straight into the
// document's arena. Members of the object or array being read wait on a shared stack and are
// copied into contiguous storage when it closes. Failure is a null result, never an exception.
class Parser {
public:
    explicit Parser(std::size_t expectedBytes) { document_.arena_ = std::make_unique<Arena>(expectedBytes); }

    // True when the whole text is one value. Ill-formed UTF-8 inside a string sets badUtf8_.
    template <class Char> bool ParseDocument(const Char* p, const Char* end) {
        p = SkipMark(p, end);
        SkipBlanks(p, end);
        TJSONValue* root = ParseValue(p, end);
        if (root == nullptr) {
            return false;
        }
        SkipBlanks(p, end);
        // Anything but blanks after the value makes the whole text fail, as in "1 2".
        if (p != end) {
            return false;
        }
        document_.root_ = root;
        return true;
    }

    // Moves the document out, so it is to be called once, after ParseDocument gave true.
    TJSONDocument TakeDocument() { return std::move(document_); }
    bool BadUtf8() const { return badUtf8_; }

private:
    static const char16_t* SkipMark(const char16_t* p, const char16_t* end) {
        return p != end && *p == 0xFEFF ? p + 1 : p;
    }
    static const char* SkipMark(const char* p, const char* end) {
        return end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? p + 3 : p;
    }

    static void SkipBlanks(const char16_t*& p, const char16_t* end) {
        while (p != end && IsBlank(*p)) {
            ++p;
        }
    }
    static void SkipBlanks(const char*& p, const char* end) { p = runs::active::SkipBlanks(p, end); }

    // The first unit at or after p that is not a digit.
    static const char16_t* SkipDigits(const char16_t* p, const char16_t* end) {
        while (p != end && IsDigit(*p)) {
            ++p;
        }
        return p;
    }
    static const char* SkipDigits(const char* p, const char* end) { return runs::active::SkipDigits(p, end); }

    // Plain char may be signed. Without the cast, byte E2 would turn into 0xFFFFFFE2 and no longer
    // compare as 0xE2.
    template <class Char> static unsigned At(const Char* p) { return static_cast<std::make_unsigned_t<Char>>(*p); }

    // The first unit alone decides what is read. Whatever opens no other kind goes to ParseNumber,
    // which refuses it unless it is a minus or a digit, so stray characters need no case here.
    template <class Char> TJSONValue* ParseValue(const Char*& p, const Char* end) {
        if (p == end) {
            return nullptr;
        }
        switch (At(p)) {
        case '{':
            return ParseObject(p, end);
        case '[':
            return ParseArray(p, end);
        case '"':
            return ParseString(p, end);
        case 't':
            return ParseLiteral(p, end, "true", TJSONDocument::TrueValue());
        case 'f':
            return ParseLiteral(p, end, "false", TJSONDocument::FalseValue());
        case 'n':
            return ParseLiteral(p, end, "null", TJSONDocument::NullValue());
        default:
            return ParseNumber(p, end);
        }
    }

    template <class Char>
    static TJSONValue* ParseLiteral(const Char*& p, const Char* end, const char* word, TJSONValue* value) {
        const std::size_t n = std::strlen(word);
        // Checked first so that the comparison cannot read past the end.
        if (static_cast<std::size_t>(end - p) < n) {
            return nullptr;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (At(p + i) != static_cast<unsigned char>(word[i])) {
                return nullptr;
            }
        }
        // What follows the word is left to the caller: in "truex" the literal is read, and the "x"
        // then fails where a comma, a closing bracket or the end is expected.
        p += n;
        return value;
    }

    // Checks the grammar of a number and keeps its characters as written, without working out a
    // value: "1.50" keeps its last zero, and no digits are lost to rounding. The caller has made
    // sure that p is not at the end.
    template <class Char> TJSONValue* ParseNumber(const Char*& p, const Char* end) {
        const Char* start = p;
        if (At(p) == '-') {
            ++p;
        }
        if (p == end) {
            return nullptr;
        }
        // A leading zero stands alone. In "012" the number ends after the "0", and the caller then
        // fails on the "1".
        if (At(p) == '0') {
            ++p;
        } else if (IsDigit(At(p))) {
            p = SkipDigits(p + 1, end);
        } else {
            return nullptr;
        }
        if (p != end && At(p) == '.') {
            // At least one digit must follow the point, so "1." fails.
            if (++p == end || !IsDigit(At(p))) {
                return nullptr;
            }
            p = SkipDigits(p + 1, end);
        }
        // Setting the bit makes "E" equal to "e". A sign may follow, but a digit must, so "1e+"
        // fails.
        if (p != end && (At(p) | 0x20u) == 'e') {
            if (++p != end && (At(p) == '+' || At(p) == '-')) {
                ++p;
            }
            if (p == end || !IsDigit(At(p))) {
                return nullptr;
            }
            p = SkipDigits(p + 1, end);
        }
        const auto length = static_cast<std::size_t>(p - start);
        // The node and its characters share one allocation, the characters directly behind the
        // node: "-1.5" asks for the node's size and 8 bytes.
        void* storage =
            document_.arena_->Allocate(sizeof(TJSONNumber) + length * sizeof(char16_t), alignof(TJSONNumber));
        auto* text = reinterpret_cast<char16_t*>(static_cast<std::byte*>(storage) + sizeof(TJSONNumber));
        if constexpr (sizeof(Char) == 1) {
            // The grammar let only ASCII through, so each byte becomes one code unit.
            runs::active::WidenAscii(start, length, text);
        } else {
            std::memcpy(text, start, length * sizeof(char16_t));
        }
        return TJSONDocument::MakeNumber(storage, static_cast<std::uint32_t>(length));
    }

    // The closing quote of the string whose opening quote is at p[-1], or end.
    template <class Char> static const Char* FindClosingQuote(const Char* p, const Char* end, bool& escaped) {
        // Tells the caller whether a backslash was met, which decides if UTF-16 text can be copied
        // as it is.
        escaped = false;
        while (p != end) {
            if constexpr (sizeof(Char) == 1) {
                // For bytes, jumps over everything that can neither end the string nor escape
                // something.
                p = runs::active::FindQuoteOrBackslash(p, end);
                if (p == end) {
                    return end;
                }
            }
            const unsigned c = At(p);
            if (c == '"') {
                return p;
            }
            if (c == '\\') {
                escaped = true;
                // Steps over the unit after the backslash as well, so an escaped quote does not
                // end the string and the second of two backslashes escapes nothing. A text that
                // stops right after the backslash has no closing quote.
                if (++p == end) {
                    return end;
                }
            }
            ++p;
        }
        return end;
    }

    template <class Char> TJSONString* ParseString(const Char*& p, const Char* end) {
        const Char* start = p + 1;
        bool escaped = false;
        const Char* close = FindClosingQuote(start, end, escaped);
        if (close == end) {
            return nullptr;
        }
        // No text is longer in UTF-16 code units than in the units it is written with: room for
        // the longest goes with the node, and what the text doesn't need is given back.
        const auto raw = static_cast<std::size_t>(close - start);
        void* storage = document_.arena_->Allocate(sizeof(TJSONString) + raw * sizeof(char16_t), alignof(TJSONString));
        auto* text = reinterpret_cast<char16_t*>(static_cast<std::byte*>(storage) + sizeof(TJSONString));
        std::size_t length = raw;
        // UTF-16 text without escapes is already in its final form. Bytes go through Unescape even
        // without escapes, because they have to be widened and checked.
        if (escaped || sizeof(Char) == 1) {
            if (!Unescape(start, close, text, length)) {
                return nullptr;
            }
            document_.arena_->Trim(storage, sizeof(TJSONString) + length * sizeof(char16_t));
        } else if (raw != 0) {
            std::memcpy(text, start, raw * sizeof(char16_t));
        }
        // Moved only now, past the closing quote; the failures above leave p at the opening one.
        p = close + 1;
        return TJSONDocument::MakeString(storage, static_cast<std::uint32_t>(length));
    }

    // Resolves escapes (and for UTF-8, decodes strictly) between the quotes.
    template <class Char> bool Unescape(const Char* p, const Char* end, char16_t* out, std::size_t& length) {
        char16_t* const begin = out;
        while (p != end) {
            if constexpr (sizeof(Char) == 1) {
                // Output never runs ahead of input, so the room left is at least end - p. Text in
                // other scripts stays in the loop below from one character to the next.
                if (At(p) < 0x80 && At(p) != '\\') {
                    const std::size_t plain = runs::active::WidenPlain(p, end, out);
                    p += plain;
                    out += plain;
                    // At the end p stands on the closing quote, which the code below would
                    // otherwise take for a character of the text. Wherever else the run stopped,
                    // that code handles the next character itself.
                    if (p == end) {
                        break;
                    }
                }
            }
            const unsigned c = At(p);
            if (c == '\\') {
                const unsigned e = At(p + 1); // the closing quote is always after a backslash's partner
                if (e == 'u') {
                    // The backslash, the "u" and four digits must all lie before the closing
                    // quote; otherwise the digits would be read from beyond it.
                    if (end - p < 6) {
                        return false;
                    }
                    int value = 0;
                    for (int i = 2; i < 6; ++i) {
                        const int digit = HexValue(At(p + i));
                        if (digit < 0) {
                            return false;
                        }
                        value = value * 16 + digit;
                    }
                    *out++ = static_cast<char16_t>(value);
                    p += 6;
                } else {
                    // The table covers ASCII only, so the bound comes before the lookup. A letter
                    // without an entry, as in "\x", makes the string fail.
                    const char16_t ch = e < 128 ? kUnescape[e] : 0;
                    if (ch == 0) {
                        return false;
                    }
                    *out++ = ch;
                    p += 2;
                }
            } else if (sizeof(Char) == 2 || c < 0x80) {
                *out++ = static_cast<char16_t>(c);
                ++p;
            } else {
                char32_t cp = 0;
                // The closing quote is given as the limit, so a sequence cut short by it is not
                // completed with bytes from behind the string.
                const std::size_t n = base::DecodeUtf8Sequence(reinterpret_cast<const unsigned char*>(p),
                                                               reinterpret_cast<const unsigned char*>(end), cp);
                if (n == 0) {
                    // Lets ParseJSONBytes tell wrong encoding, which is an error, from wrong JSON,
                    // which is an empty result.
                    badUtf8_ = true;
                    return false;
                }
                out += base::PutUtf16(out, cp);
                p += n;
            }
        }
        length = static_cast<std::size_t>(out - begin);
        return true;
    }

    template <class Char> TJSONValue* ParseObject(const Char*& p, const Char* end) {
        // Objects and arrays count on the same depth. The failing returns do not count down again,
        // as they end the whole parse.
        if (++depth_ > kMaxDepth) {
            return nullptr;
        }
        ++p;
        SkipBlanks(p, end);
        // Pairs from here up belong to this object, those below to the objects around it. If an
        // outer object has read two pairs and its third value is an object, the inner one starts
        // at 2, copies what lies above and cuts the stack back to 2 before the outer one adds its
        // third pair.
        const std::size_t first = pairs_.size();
        if (p != end && At(p) == '}') {
            ++p;
        } else {
            for (;;) {
                // Also reached after a comma, so a comma before the closing brace fails: a "}" is
                // no quote.
                if (p == end || At(p) != '"') {
                    return nullptr;
                }
                TJSONString* name = ParseString(p, end);
                if (name == nullptr) {
                    return nullptr;
                }
                SkipBlanks(p, end);
                if (p == end || At(p) != ':') {
                    return nullptr;
                }
                ++p;
                SkipBlanks(p, end);
                TJSONValue* value = ParseValue(p, end);
                if (value == nullptr) {
                    return nullptr;
                }
                // Added only once the value is complete. A nested object uses the same stack
                // meanwhile, and its growth could move the pairs and leave an earlier reference
                // dangling. Names are not compared, so repeated ones all stay, in the order of the
                // text.
                TJSONPair& pair = pairs_.emplace_back();
                pair.JsonString = name;
                pair.JsonValue = value;
                SkipBlanks(p, end);
                if (p == end) {
                    return nullptr;
                }
                if (At(p) == ',') {
                    ++p;
                    SkipBlanks(p, end);
                    continue;
                }
                if (At(p) != '}') {
                    return nullptr;
                }
                ++p;
                break;
            }
        }
        --depth_;
        const std::size_t count = pairs_.size() - first;
        // An empty object takes no array and keeps a null pointer with a count of 0.
        TJSONPair* pairs = nullptr;
        if (count != 0) {
            pairs = document_.arena_->template AllocateArray<TJSONPair>(count);
            std::memcpy(static_cast<void*>(pairs), pairs_.data() + first, count * sizeof(TJSONPair));
            // Takes this object's pairs off the stack but keeps the vector's memory for the next
            // object.
            pairs_.resize(first);
        }
        return document_.MakeObject(pairs, static_cast<std::uint32_t>(count));
    }

    // Works as ParseObject does, with the values waiting on items_ above the mark in `first`.
    template <class Char> TJSONValue* ParseArray(const Char*& p, const Char* end) {
        if (++depth_ > kMaxDepth) {
            return nullptr;
        }
        ++p;
        SkipBlanks(p, end);
        const std::size_t first = items_.size();
        if (p != end && At(p) == ']') {
            ++p;
        } else {
            for (;;) {
                // After a comma a value must come: in "[1,]" the "]" ends up in ParseNumber, which
                // refuses it.
                TJSONValue* value = ParseValue(p, end);
                if (value == nullptr) {
                    return nullptr;
                }
                items_.push_back(value);
                SkipBlanks(p, end);
                if (p == end) {
                    return nullptr;
                }
                if (At(p) == ',') {
                    ++p;
                    SkipBlanks(p, end);
                    continue;
                }
                if (At(p) != ']') {
                    return nullptr;
                }
                ++p;
                break;
            }
        }
        --depth_;
        const std::size_t count = items_.size() - first;
        TJSONValue** items = nullptr;
        if (count != 0) {
            items = document_.arena_->template AllocateArray<TJSONValue*>(count);
            // Only the pointers are copied; the values they point to stay where they were made.
            std::memcpy(static_cast<void*>(items), items_.data() + first, count * sizeof(TJSONValue*));
            items_.resize(first);
        }
        return document_.MakeArray(items, static_cast<std::uint32_t>(count));
    }

    TJSONDocument document_;
    // Finished pairs of all objects still open, those of the outermost at the bottom.
    std::vector<TJSONPair> pairs_;
    std::vector<TJSONValue*> items_;
    // Objects and arrays open at the moment.
    int depth_ = 0;
    bool badUtf8_ = false;
};

TJSONDocument ParseJSONValue(std::u16string_view text) {
    // Two bytes per code unit is a first guess at the room for the tree. The arena limits it to
    // its own chunk sizes and grows when the guess was too small.
    Parser parser(text.size() * 2);
    if (!parser.ParseDocument(text.data(), text.data() + text.size())) {
        return {};
    }
    return parser.TakeDocument();
}

TJSONDocument ParseJSONBytes(std::string_view bytes) {
    // Both marks are invalid as UTF-8, so no well-formed UTF-8 text is sent this way by mistake.
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        return ParseJSONValue(DecodeJSONFileBytes(bytes));
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        // The parser would skip a mark as well, but taking it off here matches the other path,
        // where the decoder has removed the mark before the parser looks for one.
        bytes.remove_prefix(3);
    }
    Parser parser(bytes.size());
    // A text that parsed needs no further check of its encoding: strings were decoded strictly,
    // and outside them only ASCII is accepted. The scan of all bytes below is paid for by failures
    // alone.
    if (parser.ParseDocument(bytes.data(), bytes.data() + bytes.size())) {
        return parser.TakeDocument();
    }
    // Decoding comes before parsing: bytes that are not UTF-8 are an error even where the text
    // would not have parsed.
    if (parser.BadUtf8() || !base::IsWellFormedUtf8(bytes)) {
        base::ThrowNoMapping();
    }
    // Well-formed UTF-8 that is not JSON gives an empty document, not an error.
    return {};
}

} // namespace json
