#pragma once

#include "json_tree.h"

#include <string_view>

namespace json {

// Parses one JSON document. Any malformed input gives an empty document: never an exception, never
// a partial tree. A leading U+FEFF is skipped; only blank, tab, LF and CR are whitespace; at most
// 512 objects and arrays open inside one another.
TJSONDocument ParseJSONValue(std::u16string_view text);

// The document in a file's bytes, in one pass from UTF-8 without a UTF-16 copy of the whole text:
// the same result as ParseJSONValue(DecodeJSONFileBytes(bytes)), including the error
// "No mapping for the Unicode character exists in the target multi-byte code page" (base::Error)
// for bytes that are not well-formed, which comes first even where the text would not parse.
TJSONDocument ParseJSONBytes(std::string_view bytes);

} // namespace json
