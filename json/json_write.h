#pragma once

#include "json_tree.h"

#include <string>

namespace json {

// The compact form: no whitespace outside strings, "/" written as "\/", control characters as
// short escapes or \u00XX with capital hex digits.
std::u16string ToString(const TJSONValue& value);

// The pretty form: CR LF line breaks, `Indentation` blanks per level, ": " after names.
std::u16string Format(const TJSONValue& value, int Indentation);

} // namespace json
