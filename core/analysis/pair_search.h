#pragma once

#include "core/work_hooks.h"
#include "json/json_tree.h"

#include <QStringList>
#include <string_view>

// What one search of a tree found.
struct PairValues {
    QStringList values;      // depth first in document order, each at the place of its pair
    qint32 matchCounter = 0; // the matching pairs met, one per value
};

// The value texts of every pair whose name contains `nameContains` (case-sensitive; an empty text
// matches nothing) or is a scene collection key (in any ASCII letter case). A match's value is taken whole and not
// searched further. Per pair visited a verbose line; per match two pumps. `root` may be absent, which finds nothing.
PairValues FindPairValues(const json::TJSONValue* root, std::u16string_view nameContains, WorkHooks& hooks);
