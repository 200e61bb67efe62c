#pragma once

#include "core/work_hooks.h"
#include "json/json_tree.h"

#include <string_view>

// Gives every pair named `name` whose value text is `oldValue` (both ignoring ASCII case) a new
// string value holding `newValue`, anywhere in the tree below `root`; a replaced value is not walked
// into. Per object pair one pump and a verbose line. Arrays are walked without pumps.
void RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, std::u16string_view name,
                   std::u16string_view oldValue, std::u16string_view newValue, WorkHooks& hooks);
