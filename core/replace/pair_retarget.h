#pragma once

#include "core/name_kinds.h"
#include "core/work_hooks.h"
#include "json/json_tree.h"

#include <set>
#include <string_view>
#include <vector>

// What one rewrite of a tree changed: the pairs of the kind it renamed, by the numbers the walk gave
// them (NumberedPair), which CountPairs turns into buttons and profiles; and the older settings' ids
// it retargeted beside them.
struct RetargetResult {
    std::vector<int> changed; // ascending
    int olderIds = 0;

    // Every pair changed, the ids among them.
    int Pairs() const { return static_cast<int>(changed.size()) + olderIds; }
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
    // The pairs the user left checked, by the numbers the walk gives them (ButtonRow::pairs);
    // nullptr: every pair of the kind.
    const std::set<int>* checked = nullptr;
};

// One walk of the tree below `root` that gives the chosen pairs that still hold `oldName` (ignoring
// ASCII case) the new name, and says which.
//
// The scene collection kind: the pairs named by a scene collection key (ignoring ASCII case) whose
// value text is the old name get a new string value; a replaced value is not walked into. In an
// object whose "sceneCollection" it retargets, the older settings' scene and source ids that start
// with the old name start with the new one instead. The other kinds: the pairs of the kind in every
// button's action and every multi-action step (NamePairsOf) whose name is the old one and whose
// settings belong to the OBS collection; an older settings' id keeps its collection's part.
//
// Per object pair one pump and a verbose line. Arrays are walked without pumps.
RetargetResult RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, const RetargetChoice& choice,
                             WorkHooks& hooks);

// Every scene collection pair that holds `oldValue`, as above.
RetargetResult RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, std::u16string_view oldValue,
                             std::u16string_view newValue, WorkHooks& hooks);
