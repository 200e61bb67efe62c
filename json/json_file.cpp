/*
 * Moves JSON documents between disk and memory, as plain text or as a parsed tree. Each of the
 * four file functions checks the path first, then reads or writes the file as a whole. Reading
 * picks the encoding by the byte-order mark, while writing produces UTF-8. Bytes or texts that
 * cannot be converted raise an error instead of being patched up.
 */
#include "json_file.h"

#include "json_parse.h"
#include "json_write.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "utf8.h"

namespace json {

namespace {

[[noreturn]] void ThrowNoMapping() {
    throw platform::Error(u"No mapping for the Unicode character exists in the target multi-byte code page");
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text(bytes.size() / 2, u'\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < text.size(); ++i, p += 2) {
        text[i] = bigEndian ? char16_t((p[0] << 8) | p[1]) : char16_t((p[1] << 8) | p[0]);
    }
    return text;
}

std::u16string DecodeUtf8(std::string_view bytes) {
    // Never more UTF-16 code units than bytes.
    std::u16string text(bytes.size(), u'\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    char16_t* out = text.data();
    while (p != end) {
        // Plain ASCII is copied directly and skips the call for longer sequences.
        if (*p < 0x80) {
            *out++ = *p++;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = utf8::DecodeSequence(p, end, cp);
        if (n == 0) {
            ThrowNoMapping();
        }
        // PutUtf16 tells how many units it wrote, two for a character above U+FFFF, and the output
        // moves on by that many.
        out += utf8::PutUtf16(out, cp);
        p += n;
    }
    // Cuts off the room that multi-byte characters did not need: the three bytes of "€" become one
    // unit.
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

// A text bound for a file: a lone half of a surrogate pair has no UTF-8 form, and writing a
// replacement character instead would change the document behind the caller's back.
std::string EncodeUtf8(std::u16string_view text) {
    std::string bytes;
    // Three bytes per unit is the most that can be needed, since a surrogate pair takes four bytes
    // for its two units.
    bytes.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Refused are a low half that comes first, a high half at the very end, and a high
            // half not followed by a low one.
            if (c > 0xDBFF || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                ThrowNoMapping();
            }
            // Joins the pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // The top four bits go into the first byte and six into each of the others: U+20AC
            // becomes E2 82 AC.
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

} // namespace

std::u16string DecodeJSONFileBytes(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return DecodeUtf8(bytes.substr(3));
    }
    const std::string_view mark = bytes.substr(0, 2);
    if (mark == "\xFF\xFE" || mark == "\xFE\xFF") {
        if (bytes.size() == 3) {
            ThrowNoMapping();
        }
        return DecodeUtf16(bytes.substr(2), mark == "\xFE\xFF");
    }
    return DecodeUtf8(bytes);
}

std::u16string ReadJSONFileText(const std::u16string& AFileName) {
    platform::CheckPath(AFileName, true);
    return DecodeJSONFileBytes(platform::ReadWholeFile(AFileName));
}

void WriteJSONFileText(const std::u16string& AFileName, std::u16string_view text) {
    platform::CheckPath(AFileName, false);
    // The text is encoded before WriteWholeFile is entered, so a lone surrogate raises its error
    // while the old file is still untouched.
    platform::WriteWholeFile(AFileName, EncodeUtf8(text));
}

TJSONDocument LoadJSONFile(const std::u16string& AFileName) {
    platform::CheckPath(AFileName, true);
    // The bytes are gone once this statement ends; the tree can outlive them because the parser
    // copies every text into the document's arena.
    return ParseJSONBytes(platform::ReadWholeFile(AFileName));
}

void SaveJSONFile(const std::u16string& AFileName, const TJSONValue& value) {
    platform::CheckPath(AFileName, false);
    platform::WriteWholeFile(AFileName, ToUtf8(value));
}

} // namespace json
