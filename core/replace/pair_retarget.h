#pragma once

#include "core/work_hooks.h"
#include "json/json_tree.h"

#include <string_view>

// Gives every pair named by a scene collection key (ignoring ASCII case) whose value text is
// `oldValue` (ignoring ASCII case) a new string value holding `newValue`, anywhere in the tree below
// `root`; a replaced value is not walked into. In an object whose "sceneCollection" it retargets,
// the older settings' scene and source ids that start with `oldValue` start with `newValue` instead.
// Per object pair one pump and a verbose line. Arrays are walked without pumps. Gives the number of
// pairs replaced, those ids among them.
int RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, std::u16string_view oldValue,
                  std::u16string_view newValue, WorkHooks& hooks);
