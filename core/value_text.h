#pragma once

#include "json/json_tree.h"

#include <string_view>

// The value text of a value (a string's text, a number's characters, "true", "false", "null", and
// the empty text for an object or an array) without copying it: the walks ask for it at every pair.
std::u16string_view ValueTextView(const json::TJSONValue& value);
