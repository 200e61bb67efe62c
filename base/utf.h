#pragma once

// UTF-8 and UTF-16, written once for the whole program. UTF-8 is strict as the Unicode standard
// defines it: no overlong forms, no surrogates, nothing beyond U+10FFFF, no truncated sequences.
// The pieces the JSON engine's inner loops call are inline here; the whole-text conversions are
// built from the same pieces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

constexpr bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The code point at p, advancing p past it: a surrogate pair gives one code point, a lone surrogate
// comes back as itself (so IsSurrogate of the result means "lone"). p < end.
inline char32_t NextCodePoint(const char16_t*& p, const char16_t* end) {
    const char32_t c = *p++;
    if (IsHighSurrogate(c) && p != end && IsLowSurrogate(*p)) {
        return 0x10000 + ((c - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
    }
    return c;
}

// Writes the code point (not a surrogate) as UTF-16 and returns the number of code units written.
inline std::size_t PutUtf16(char16_t* out, char32_t cp) {
    if (cp < 0x10000) {
        out[0] = static_cast<char16_t>(cp);
        return 1;
    }
    cp -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return 2;
}

// Writes the code point (not a surrogate) as one to four UTF-8 bytes and returns the position after
// them. Out is char or unsigned char.
template <class Out> inline Out* PutUtf8(Out* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<Out>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<Out>(0xC0 | (cp >> 6));
        *out++ = static_cast<Out>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<Out>(0xE0 | (cp >> 12));
        *out++ = static_cast<Out>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<Out>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<Out>(0xF0 | (cp >> 18));
        *out++ = static_cast<Out>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<Out>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<Out>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Decodes the sequence that starts with the non-ASCII byte at p[0] (p < end). Returns its length
// and sets `cp`, or returns 0 when the bytes are not well-formed.
inline std::size_t DecodeUtf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
    const unsigned char b = p[0];
    const std::size_t avail = static_cast<std::size_t>(end - p);
    auto cont = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF) {
        if (avail < 2 || !cont(p[1])) {
            return 0;
        }
        cp = (char32_t(b & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF) {
        // The second byte's range rules out overlong forms (E0) and surrogates (ED).
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
        if (avail < 3 || p[1] < lo || p[1] > hi || !cont(p[2])) {
            return 0;
        }
        cp = (char32_t(b & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
        if (avail < 4 || p[1] < lo || p[1] > hi || !cont(p[2]) || !cont(p[3])) {
            return 0;
        }
        cp = (char32_t(b & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

// Inline like the pieces above: out of line it changes how GCC inlines the parser that calls it,
// which cost about 1% of the parser's instructions.
inline bool IsWellFormedUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = DecodeUtf8Sequence(p, end, cp);
        if (n == 0) {
            return false;
        }
        p += n;
    }
    return true;
}

bool HasLoneSurrogate(std::u16string_view text);

// The code points of a UTF-16 text: a surrogate pair gives one, a lone surrogate stays as it is.
std::u32string ToCodePoints(std::u16string_view text);

// For texts bound for or read from a document file, where a stand-in character would change the
// document behind the caller's back: a text with no exact form in the other encoding raises the
// error of ThrowNoMapping.
std::u16string DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u16string_view text);

// Raises Error("No mapping for the Unicode character exists in the target multi-byte code page").
[[noreturn]] void ThrowNoMapping();

// For texts that cross into or out of the operating system (paths, names, messages): ill-formed
// input becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

} // namespace base
