#pragma once

#include "json_tree.h"

#include <string_view>

namespace json {

// Parses one JSON document. Any malformed input gives an empty document: never an exception, never
// a partial tree. A leading U+FEFF is skipped; only blank, tab, LF and CR are whitespace; at most
// 512 objects and arrays open inside one another.
TJSONDocument ParseJSONValue(std::u16string_view text);

} // namespace json
