#pragma once

#include <string>
#include <string_view>

namespace json {

// Decodes a document file's bytes: the byte-order mark (UTF-8, UTF-16 LE or BE; none means UTF-8)
// and strict decoding. Raises "No mapping for the Unicode character exists in the target multi-byte
// code page" (base::Error) for bytes that are not well-formed.
std::u16string DecodeJSONFileBytes(std::string_view bytes);

} // namespace json
