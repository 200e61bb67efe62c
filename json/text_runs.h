#pragma once

// The inner loops of reading and writing: runs of blanks, of digits, of plain ASCII in strings.
// Most of a document's bytes go through them, so on x86-64 (where SSE2 is always there) they take
// 16 bytes at a time; `portable` is the plain form for other processors and the reference the
// SSE2 form is tested against. Every function reads only inside [p, end).

#include <cstddef>
#include <cstdint>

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

// Stores 16 widened units for every block, also past the run's end: the room for end - p units
// covers them while a whole block remains.
inline std::size_t WidenPlain(const char* p, const char* end, char16_t* out) {
    const char* const start = p;
    const __m128i zero = _mm_setzero_si128(), backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i v = Load(p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
        const unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, backslash))));
        if (stop != 0) {
            const unsigned n = Ctz(stop);
            return static_cast<std::size_t>(p - start) + n;
        }
        p += 16;
        out += 16;
    }
    if (end - p >= 8) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        const unsigned stop =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, backslash)))) & 0xFFu;
        if (stop != 0) {
            return static_cast<std::size_t>(p - start) + Ctz(stop);
        }
        p += 8;
        out += 8;
    }
    return static_cast<std::size_t>(p - start) + portable::WidenPlain(p, end, out);
}

// A byte mask (0xFF per lane) of the units of 16 that are not IsPlainOut, and the 16 units
// narrowed to bytes (meaningful only where plain).
inline unsigned NotPlainOut(const char16_t* p, __m128i& bytes) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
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

template <class Out> std::size_t CopyPlain(const char16_t* p, const char16_t* end, Out* out) {
    const char16_t* const start = p;
    while (end - p >= 16) {
        __m128i bytes;
        const unsigned stop = NotPlainOut(p, bytes);
        if constexpr (sizeof(Out) == 1) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
        }
        if (stop != 0) {
            return static_cast<std::size_t>(p - start) + Ctz(stop);
        }
        p += 16;
        out += 16;
    }
    return static_cast<std::size_t>(p - start) + portable::CopyPlain(p, end, out);
}

} // namespace sse2
namespace active = sse2;
#else
namespace active = portable;
#endif

} // namespace json::runs
