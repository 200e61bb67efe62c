#pragma once

#include "core/name_kinds.h"
#include "core/work_hooks.h"
#include "json/json_tree.h"

#include <set>
#include <string_view>

// What one rewrite of a tree changed.
struct RetargetCount {
    int pairs = 0;      // pairs replaced, the older settings' ids among them
    int buttons = 0;    // different buttons among the pairs replaced (not counting those ids)
    int otherPairs = 0; // scene collection pairs replaced outside any button
};

// Which pairs one rewrite of a file gives the new name.
struct RetargetChoice {
    NameKind kind = NameKind::SceneCollection;
    std::u16string_view oldName;
    std::u16string_view newName;
    // Scenes, sources and filters: the OBS collection they are renamed in (InObsCollection).
    std::u16string_view obsCollection;
    // Filters: the source whose filter is renamed (OnFilterSource); a filter of another source keeps
    // its name.
    std::u16string_view filterSource;
    // The pairs the user left checked, by their numbers among the file's pairs of the kind in walk
    // order, as the button list numbers them (ButtonRow::pairs); nullptr: every pair of the kind.
    const std::set<int>* checked = nullptr;
};

// One walk of the tree below `root` that gives the chosen pairs that still hold `oldName` (ignoring
// ASCII case) the new name, and counts them as the button list counts its rows.
//
// The scene collection kind: the pairs named by a scene collection key (ignoring ASCII case) whose
// value text is the old name get a new string value; a replaced value is not walked into. In an
// object whose "sceneCollection" it retargets, the older settings' scene and source ids that start
// with the old name start with the new one instead. The other kinds: the pairs of the kind in every
// button's action and every multi-action step (NamePairsOf) whose name is the old one and whose
// settings belong to the OBS collection; an older settings' id keeps its collection's part.
//
// Per object pair one pump and a verbose line. Arrays are walked without pumps.
RetargetCount RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, const RetargetChoice& choice,
                            WorkHooks& hooks);

// Every scene collection pair that holds `oldValue`, as above.
RetargetCount RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, std::u16string_view oldValue,
                            std::u16string_view newValue, WorkHooks& hooks);
