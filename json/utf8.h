#pragma once

// Strict UTF-8 as the Unicode standard defines it: no overlong forms, no surrogates, nothing
// beyond U+10FFFF, no truncated sequences.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace json::utf8 {

// Decodes the sequence that starts with the non-ASCII byte at p[0] (p < end). Returns its length
// and sets `cp`, or returns 0 when the bytes are not well-formed.
inline std::size_t DecodeSequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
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

// Writes the code point as UTF-16 and returns the number of code units written.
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

inline bool IsWellFormed(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        const std::size_t n = DecodeSequence(p, end, cp);
        if (n == 0) {
            return false;
        }
        p += n;
    }
    return true;
}

} // namespace json::utf8
