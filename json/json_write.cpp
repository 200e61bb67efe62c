#include "json_write.h"

#include "base/utf.h"
#include "text_runs.h"

#include <array>
#include <cstddef>
#include <memory>

namespace json {

namespace {

// For each code unit below 0x80: 0 when it stands for itself, else the letter of its short escape,
// or 'u' for a \u00XX escape. The upper half is never escaped.
constexpr std::array<char, 256> MakeEscapeTable() {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[c] = 'u';
    }
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    table['/'] = '/';
    return table;
}
constexpr auto kEscape = MakeEscapeTable();
constexpr char kHexDigits[] = "0123456789ABCDEF";

// No code unit of a string takes more than six output units: "\u001B", a lone surrogate's
// "\uD800", or three UTF-8 bytes (a surrogate pair takes four bytes for its two units).
constexpr std::size_t kWorstPerUnit = 6;

// Writes one document in either form into a buffer sized beforehand for the worst case, so that
// nothing is bounds-checked or reallocated on the way. Out is char16_t (the form as text) or
// char (its UTF-8 bytes).
template <class Out, bool Pretty> class Writer {
public:
    explicit Writer(int indentation) : unit_(Pretty && indentation > 0 ? std::size_t(indentation) : 0) {}

    std::basic_string<Out> Render(const TJSONValue& value) {
        std::unique_ptr<Out[]> buffer(new Out[WorstCase(value, 0)]);
        Out* end = Write(buffer.get(), value, 0);
        return std::basic_string<Out>(buffer.get(), end);
    }

private:
    std::size_t WorstCase(const TJSONValue& value, std::size_t level) const {
        switch (value.Kind()) {
        case JSONKind::Object: {
            const auto* object = static_cast<const TJSONObject*>(&value);
            std::size_t size = 2 + (Pretty ? 2 + level * unit_ : 0);
            for (const TJSONPair& pair : object->Pairs()) {
                size += WorstCase(*pair.JsonString, level + 1) + 2 + WorstCase(*pair.JsonValue, level + 1);
                size += Pretty ? (level + 1) * unit_ + 3 : 0;
            }
            return size;
        }
        case JSONKind::Array: {
            const auto* array = static_cast<const TJSONArray*>(&value);
            std::size_t size = 2 + (Pretty ? 2 + level * unit_ : 0);
            for (const TJSONValue* item : array->Items()) {
                size += WorstCase(*item, level + 1) + 1 + (Pretty ? (level + 1) * unit_ + 2 : 0);
            }
            return size;
        }
        case JSONKind::String:
        case JSONKind::Number:
            return 2 + kWorstPerUnit * static_cast<const TJSONString*>(&value)->Text().size();
        case JSONKind::True:
        case JSONKind::False:
        case JSONKind::Null:
            break;
        }
        return 5;
    }

    Out* LineBreak(Out* out, std::size_t level) const {
        *out++ = '\r';
        *out++ = '\n';
        for (std::size_t n = level * unit_; n != 0; --n) {
            *out++ = ' ';
        }
        return out;
    }

    static Out* Ascii(Out* out, const char* text) {
        while (*text != 0) {
            *out++ = static_cast<Out>(*text++);
        }
        return out;
    }

    Out* Write(Out* out, const TJSONValue& value, std::size_t level) const {
        switch (value.Kind()) {
        case JSONKind::Object: {
            const auto pairs = static_cast<const TJSONObject*>(&value)->Pairs();
            *out++ = '{';
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                if (i != 0) {
                    *out++ = ',';
                }
                if constexpr (Pretty) {
                    out = LineBreak(out, level + 1);
                }
                out = String(out, pairs[i].JsonString->Text());
                *out++ = ':';
                if constexpr (Pretty) {
                    *out++ = ' ';
                }
                out = Write(out, *pairs[i].JsonValue, level + 1);
            }
            if constexpr (Pretty) {
                out = LineBreak(out, level);
            }
            *out++ = '}';
            return out;
        }
        case JSONKind::Array: {
            const auto items = static_cast<const TJSONArray*>(&value)->Items();
            *out++ = '[';
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i != 0) {
                    *out++ = ',';
                }
                if constexpr (Pretty) {
                    out = LineBreak(out, level + 1);
                }
                out = Write(out, *items[i], level + 1);
            }
            if constexpr (Pretty) {
                out = LineBreak(out, level);
            }
            *out++ = ']';
            return out;
        }
        case JSONKind::String:
            return String(out, static_cast<const TJSONString*>(&value)->Text());
        case JSONKind::Number: {
            // A number's characters are ASCII ones that are never escaped.
            const std::u16string_view text = static_cast<const TJSONString*>(&value)->Text();
            runs::active::NarrowAscii(text.data(), text.size(), out);
            return out + text.size();
        }
        case JSONKind::True:
            return Ascii(out, "true");
        case JSONKind::False:
            return Ascii(out, "false");
        case JSONKind::Null:
            return Ascii(out, "null");
        }
        return out;
    }

    static Out* UnicodeEscape(Out* out, char16_t c) {
        *out++ = '\\';
        *out++ = 'u';
        *out++ = kHexDigits[(c >> 12) & 0xF];
        *out++ = kHexDigits[(c >> 8) & 0xF];
        *out++ = kHexDigits[(c >> 4) & 0xF];
        *out++ = kHexDigits[c & 0xF];
        return out;
    }

    static Out* String(Out* out, std::u16string_view text) {
        *out++ = '"';
        const char16_t* p = text.data();
        const char16_t* const end = p + text.size();
        while (p != end) {
            // Runs of characters that stand for themselves go at once; the worst case reserved for
            // the rest of the text covers what the run copies past its end. Text in other scripts
            // stays in the loop below from one character to the next.
            if (runs::portable::IsPlainOut(*p)) {
                const std::size_t plain = runs::active::CopyPlain(p, end, out);
                p += plain;
                out += plain;
                if (p == end) {
                    break;
                }
            }
            const char16_t c = *p++;
            if (c < 0x80) {
                const char escape = kEscape[c];
                if (escape == 0) {
                    *out++ = static_cast<Out>(c);
                } else if (escape == 'u') {
                    out = UnicodeEscape(out, c);
                } else {
                    *out++ = '\\';
                    *out++ = escape;
                }
            } else if (!base::IsSurrogate(c)) {
                if constexpr (sizeof(Out) == 2) {
                    *out++ = c;
                } else {
                    out = base::PutUtf8(out, c);
                }
            } else {
                const char16_t* const first = --p;
                const char32_t cp = base::NextCodePoint(p, end);
                if (base::IsSurrogate(cp)) {
                    // A lone half of a surrogate pair has no UTF-8 form: it is kept as the escape
                    // that reads back to the same code unit.
                    out = UnicodeEscape(out, c);
                } else if constexpr (sizeof(Out) == 2) {
                    *out++ = first[0];
                    *out++ = first[1];
                } else {
                    out = base::PutUtf8(out, cp);
                }
            }
        }
        *out++ = '"';
        return out;
    }

    std::size_t unit_;
};

} // namespace

std::u16string ToString(const TJSONValue& value) {
    return Writer<char16_t, false>(0).Render(value);
}

std::u16string Format(const TJSONValue& value, int Indentation) {
    return Writer<char16_t, true>(Indentation).Render(value);
}

std::string ToUtf8(const TJSONValue& value) {
    return Writer<char, false>(0).Render(value);
}

} // namespace json
