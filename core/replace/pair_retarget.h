#pragma once

#include "core/work_hooks.h"
#include "json/json_tree.h"

#include <string_view>

// What one rewrite of a tree changed.
struct RetargetCount {
    int pairs = 0;      // pairs replaced, the older settings' ids among them
    int buttons = 0;    // different buttons among the scene collection pairs replaced
    int otherPairs = 0; // scene collection pairs replaced outside any button
};

// Gives every pair named by a scene collection key (ignoring ASCII case) whose value text is
// `oldValue` (ignoring ASCII case) a new string value holding `newValue`, anywhere in the tree below
// `root`; a replaced value is not walked into. In an object whose "sceneCollection" it retargets,
// the older settings' scene and source ids that start with `oldValue` start with `newValue` instead.
// Per object pair one pump and a verbose line. Arrays are walked without pumps. The pairs and the
// buttons are counted as the button list counts them.
RetargetCount RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, std::u16string_view oldValue,
                            std::u16string_view newValue, WorkHooks& hooks);
