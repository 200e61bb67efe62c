#pragma once

#include "json_tree.h"

#include <string>

namespace json {

// The compact form: no whitespace outside strings, "/" written as "\/", control characters as
// short escapes or \u00XX with capital hex digits.
std::u16string ToString(const TJSONValue& value);

// The pretty form: CR LF line breaks, `Indentation` blanks per level, ": " after names.
std::u16string Format(const TJSONValue& value, int Indentation);

// The compact form as UTF-8 bytes, as a file holds it: the same as the UTF-8 of ToString(value),
// written in one pass.
std::string ToUtf8(const TJSONValue& value);

} // namespace json
