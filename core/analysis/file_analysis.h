#pragma once

#include "core/collection_pair_walk.h"
#include "core/work_hooks.h"
#include "json/json_tree.h"

#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

// What one analysis of a parsed file finds, from one walk of its tree: the values for the found list,
// and what the button list needs of the file.

// The values of the pairs whose name contains the searched text or is a scene collection key, not
// those inside another such pair's value (which is taken whole).
struct PairValues {
    QStringList values;      // depth first in document order, each at the place of its pair
    qint32 matchCounter = 0; // the matching pairs met, one per value
};

// A pair named by a scene collection key.
struct SceneCollectionPair {
    QString key;                     // its name as written
    QString value;                   // its value text
    bool insideSameKeyValue = false; // Replace, changing an outer pair of the same value, never reaches it
    PairPlace place;
};

// What one file holds for the button list: the buttons (and multi-action steps) whose settings name
// a scene collection, the folder buttons that lead to other pages, and for a profile's manifest the
// order of its pages.
struct PageContents : PageOutline {
    std::vector<SceneCollectionPair> pairs; // in document order, depth first
};

struct FileAnalysis {
    PairValues found;
    PageContents contents;
};

// Walks the file once. The found list takes the value texts of every pair whose name contains
// `nameContains` (case-sensitive; an empty text matches nothing) or is a scene collection key (in
// any ASCII letter case), a match's value taken whole; per pair visited outside a match a verbose
// line, per match two pumps. The button list gets every pair named by a scene collection key, as
// deep as Replace walks. `root` may be absent, which finds nothing.
FileAnalysis AnalyseFile(const json::TJSONValue* root, std::u16string_view nameContains, WorkHooks& hooks);
