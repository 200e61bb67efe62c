#pragma once

// The inner loops of reading and writing: runs of blanks, of digits, of plain ASCII in strings.
// Most of a document's bytes go through them, so on x86-64 (where SSE2 is always there) they take
// 16 bytes at a time; `portable` is the plain form for other processors and the reference the
// SSE2 form is tested against. Every function reads only inside [p, end).

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define QUORVEL_JSON_SSE2 1
#include <emmintrin.h>
#else
#define QUORVEL_JSON_SSE2 0
#endif

namespace json::runs {

namespace portable {

inline bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first byte at or after p that is not a blank, tab, LF or CR.
inline const char* SkipBlanks(const char* p, const char* end) {
    while (p != end && IsBlank(static_cast<unsigned char>(*p))) {
        ++p;
    }
    return p;
}

// The first byte at or after p that is not a digit.
inline const char* SkipDigits(const char* p, const char* end) {
    while (p != end && static_cast<unsigned char>(*p - '0') < 10u) {
        ++p;
    }
    return p;
}

// The first '"' or '\' at or after p.
inline const char* FindQuoteOrBackslash(const char* p, const char* end) {
    while (p != end && *p != '"' && *p != '\\') {
        ++p;
    }
    return p;
}

// Widens the leading bytes of [p, end) that are ASCII and not '\' into `out`, which has room for
// end - p units, and returns how many it took.
inline std::size_t WidenPlain(const char* p, const char* end, char16_t* out) {
    const char* const start = p;
    while (p != end && static_cast<unsigned char>(*p) < 0x80 && *p != '\\') {
        *out++ = static_cast<char16_t>(static_cast<unsigned char>(*p++));
    }
    return static_cast<std::size_t>(p - start);
}

// Whether a code unit is written as itself in the compact form and takes one output unit: printable
// ASCII other than '"', '\' and '/'.
inline bool IsPlainOut(char16_t c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '/';
}

// Copies the leading units of [p, end) that IsPlainOut to `out` (UTF-16 units or UTF-8 bytes),
// which has room for end - p units, and returns how many it took.
template <class Out> std::size_t CopyPlain(const char16_t* p, const char16_t* end, Out* out) {
    const char16_t* const start = p;
    while (p != end && IsPlainOut(*p)) {
        *out++ = static_cast<Out>(*p++);
    }
    return static_cast<std::size_t>(p - start);
}

// Widens n bytes known to be ASCII, such as a number's characters.
inline void WidenAscii(const char* p, std::size_t n, char16_t* out) {
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(p[i]));
    }
}

// Narrows (or copies) n units known to be ASCII, such as a number's characters.
template <class Out> void NarrowAscii(const char16_t* p, std::size_t n, Out* out) {
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<Out>(p[i]);
    }
}

} // namespace portable

#if QUORVEL_JSON_SSE2
namespace sse2 {

inline unsigned Ctz(unsigned mask) {
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long index;
    _BitScanForward(&index, mask);
    return static_cast<unsigned>(index);
#else
    return static_cast<unsigned>(__builtin_ctz(mask));
#endif
}

inline __m128i Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline const char* SkipBlanks(const char* p, const char* end) {
    // Compact text has no blanks at all, and a pretty one mostly one or two between indents: look
    // at the first byte before loading a block.
    if (p == end || !portable::IsBlank(static_cast<unsigned char>(*p))) {
        return p;
    }
    const __m128i space = _mm_set1_epi8(' '), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                  tab = _mm_set1_epi8('\t');
    while (end - p >= 16) {
        const __m128i v = Load(p);
        const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, lf)),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, tab)));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
        if (other != 0) {
            return p + Ctz(other);
        }
        p += 16;
    }
    return portable::SkipBlanks(p, end);
}

inline const char* SkipDigits(const char* p, const char* end) {
    // Signed compares: bytes from 0x80 up are negative and never digits.
    const __m128i below = _mm_set1_epi8('0' - 1), above = _mm_set1_epi8('9' + 1);
    while (end - p >= 16) {
        const __m128i v = Load(p);
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & 0xFFFFu;
        if (other != 0) {
            return p + Ctz(other);
        }
        p += 16;
    }
    return portable::SkipDigits(p, end);
}

inline const char* FindQuoteOrBackslash(const char* p, const char* end) {
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i v = Load(p);
        const unsigned hit = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash))));
        if (hit != 0) {
            return p + Ctz(hit);
        }
        p += 16;
    }
    return portable::FindQuoteOrBackslash(p, end);
}

inline __m128i Load4(const void* p) {
    int word;
    std::memcpy(&word, p, 4);
    return _mm_cvtsi32_si128(word);
}

inline void Store4(void* p, __m128i v) {
    const int word = _mm_cvtsi128_si32(v);
    std::memcpy(p, &word, 4);
}

// Lanes that end a plain run: from 0x80 up (the top bit) and '\'.
inline unsigned NotPlainIn(__m128i v) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')))));
}

// Blocks of 16, then one of 8 and one of 4 for short texts such as names and numbers. Each block
// stores all its units, also past the run's end: the room for end - p units covers them.
inline std::size_t WidenPlain(const char* p, const char* end, char16_t* out) {
    const char* const start = p;
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i v = Load(p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
        if (const unsigned stop = NotPlainIn(v)) {
            return static_cast<std::size_t>(p - start) + Ctz(stop);
        }
        p += 16;
        out += 16;
    }
    if (end - p >= 8) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        if (const unsigned stop = NotPlainIn(v) & 0xFFu) {
            return static_cast<std::size_t>(p - start) + Ctz(stop);
        }
        p += 8;
        out += 8;
    }
    if (end - p >= 4) {
        const __m128i v = Load4(p);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        if (const unsigned stop = NotPlainIn(v) & 0xFu) {
            return static_cast<std::size_t>(p - start) + Ctz(stop);
        }
        p += 4;
        out += 4;
    }
    return static_cast<std::size_t>(p - start) + portable::WidenPlain(p, end, out);
}

// A mask of the units in lo and hi (8 each) that are not IsPlainOut, and the units narrowed to
// bytes, which are right wherever the units are plain.
inline unsigned NotPlainOut(__m128i lo, __m128i hi, __m128i& bytes) {
    // Units 0x80 to 0xFF keep their byte, negative as a signed byte; 0x100 to 0x7FFF saturate to
    // 0xFF and 0x8000 up (negative as signed units) to 0. The signed compare with 0x20 flags them
    // all, with the control characters.
    bytes = _mm_packus_epi16(lo, hi);
    const __m128i control = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
    const __m128i escaped = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, escaped)));
}

// Blocks of 16, 8 and 4 units as in WidenPlain.
template <class Out> std::size_t CopyPlain(const char16_t* p, const char16_t* end, Out* out) {
    const char16_t* const start = p;
    auto load = [](const char16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i bytes;
    while (end - p >= 16) {
        const __m128i lo = load(p), hi = load(p + 8);
        const unsigned stop = NotPlainOut(lo, hi, bytes);
        if constexpr (sizeof(Out) == 1) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), hi);
        }
        if (stop != 0) {
            return static_cast<std::size_t>(p - start) + Ctz(stop);
        }
        p += 16;
        out += 16;
    }
    if (end - p >= 8) {
        const __m128i lo = load(p);
        const unsigned stop = NotPlainOut(lo, lo, bytes) & 0xFFu;
        if constexpr (sizeof(Out) == 1) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
        }
        if (stop != 0) {
            return static_cast<std::size_t>(p - start) + Ctz(stop);
        }
        p += 8;
        out += 8;
    }
    if (end - p >= 4) {
        const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        const unsigned stop = NotPlainOut(lo, lo, bytes) & 0xFu;
        if constexpr (sizeof(Out) == 1) {
            Store4(out, bytes);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), lo);
        }
        if (stop != 0) {
            return static_cast<std::size_t>(p - start) + Ctz(stop);
        }
        p += 4;
        out += 4;
    }
    return static_cast<std::size_t>(p - start) + portable::CopyPlain(p, end, out);
}

// A number's length is known, so its first and last blocks may overlap instead of ending in a loop
// over single units.
inline void WidenAscii(const char* p, std::size_t n, char16_t* out) {
    const __m128i zero = _mm_setzero_si128();
    auto put8 = [&](std::size_t at) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(v, zero));
    };
    if (n < 8) {
        portable::WidenAscii(p, n, out);
        return;
    }
    std::size_t at = 0;
    for (; at + 8 < n; at += 8) {
        put8(at);
    }
    put8(n - 8);
}

template <class Out> void NarrowAscii(const char16_t* p, std::size_t n, Out* out) {
    if constexpr (sizeof(Out) == 2) {
        std::memcpy(out, p, n * sizeof(char16_t));
    } else {
        auto put8 = [&](std::size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(v, v));
        };
        if (n < 8) {
            portable::NarrowAscii(p, n, out);
            return;
        }
        std::size_t at = 0;
        for (; at + 8 < n; at += 8) {
            put8(at);
        }
        put8(n - 8);
    }
}

} // namespace sse2
namespace active = sse2;
#else
namespace active = portable;
#endif

} // namespace json::runs
