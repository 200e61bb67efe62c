/*
 * Chooses the decoder by the first bytes: a UTF-8 mark is cut off, a UTF-16 mark sets the byte
 * order, and anything else is decoded as UTF-8 from its first byte.
 */
#include "file_decoding.h"

#include "base/utf.h"

namespace json {

namespace {

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text(bytes.size() / 2, u'\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < text.size(); ++i, p += 2) {
        // Bytes 41 00 give 0x0041 in little-endian order, and 00 41 give the same in big-endian
        // order.
        text[i] = bigEndian ? char16_t((p[0] << 8) | p[1]) : char16_t((p[1] << 8) | p[0]);
    }
    return text;
}

} // namespace

std::u16string DecodeJSONFileBytes(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return base::DecodeUtf8(bytes.substr(3));
    }
    const std::string_view mark = bytes.substr(0, 2);
    if (mark == "\xFF\xFE" || mark == "\xFE\xFF") {
        // A mark and one byte more do not make a code unit.
        if (bytes.size() == 3) {
            base::ThrowNoMapping();
        }
        return DecodeUtf16(bytes.substr(2), mark == "\xFE\xFF");
    }
    return base::DecodeUtf8(bytes);
}

} // namespace json
