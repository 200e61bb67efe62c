/*
 * Converts whole texts between UTF-8 and UTF-16. Decode and Encode size the output for the worst
 * case, write through a raw pointer and trim at the end. DecodeUtf8 and EncodeUtf8 use their
 * strict form and turn a false result into an Error; ToUtf8 and FromUtf8 use the lenient form,
 * which has no failing path. Error's constructor itself calls ToUtf8, so that path must not raise
 * Error.
 */
#include "utf.h"

#include "error.h"

namespace base {

namespace {

// Strict stops at the first code unit or byte sequence that has no form in the target encoding;
// lenient puts U+FFFD in its place.
template <bool Strict> bool Decode(std::string_view bytes, std::u16string& text) {
    // Never more UTF-16 code units than bytes.
    text.resize(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    char16_t* out = text.data();
    while (p != end) {
        if (*p < 0x80) {
            *out++ = *p++;
            continue;
        }
        char32_t cp = 0;
        std::size_t n = DecodeUtf8Sequence(p, end, cp);
        if (n == 0) {
            if constexpr (Strict) {
                // The text keeps its full size and a partial result here; DecodeUtf8 throws, so no
                // caller sees it.
                return false;
            }
            cp = 0xFFFD;
            // Skipping a single byte lets decoding resume at the next one: E2 82 41 gives U+FFFD,
            // U+FFFD, "A", still within one unit per byte.
            n = 1;
        }
        out += PutUtf16(out, cp);
        p += n;
    }
    // C3 A9 is two bytes but one code unit, so the length shrinks from 2 to 1.
    text.resize(static_cast<std::size_t>(out - text.data()));
    return true;
}

template <bool Strict> bool Encode(std::u16string_view text, std::string& bytes) {
    // No code unit takes more than three bytes (a surrogate pair takes four for its two).
    bytes.resize(text.size() * 3);
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    char* out = bytes.data();
    while (p != end) {
        char32_t cp = NextCodePoint(p, end);
        // NextCodePoint has already joined proper pairs, so a surrogate seen here is a lone one.
        // PutUtf8 must not be given it.
        if (IsSurrogate(cp)) {
            if constexpr (Strict) {
                return false;
            }
            cp = 0xFFFD;
        }
        out = PutUtf8(out, cp);
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return true;
}

} // namespace

bool HasLoneSurrogate(std::u16string_view text) {
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end) {
        if (IsSurrogate(NextCodePoint(p, end))) {
            return true;
        }
    }
    return false;
}

std::u32string ToCodePoints(std::u16string_view text) {
    std::u32string out;
    // An upper bound: a surrogate pair uses two units but adds one element.
    out.reserve(text.size());
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end) {
        out += NextCodePoint(p, end);
    }
    return out;
}

void ThrowNoMapping() {
    throw Error(u"No mapping for the Unicode character exists in the target multi-byte code page");
}

std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string text;
    if (!Decode<true>(bytes, text)) {
        ThrowNoMapping();
    }
    return text;
}

std::string EncodeUtf8(std::u16string_view text) {
    std::string bytes;
    if (!Encode<true>(text, bytes)) {
        ThrowNoMapping();
    }
    return bytes;
}

std::string ToUtf8(std::u16string_view text) {
    std::string bytes;
    Encode<false>(text, bytes);
    return bytes;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    Decode<false>(text, out);
    return out;
}

} // namespace base
