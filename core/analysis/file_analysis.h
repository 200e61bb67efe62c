#pragma once

#include "core/collection_pair_walk.h"
#include "core/name_kinds.h"
#include "core/work_hooks.h"
#include "json/json_tree.h"

#include <QString>
#include <QStringList>
#include <optional>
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
    // In a Streamlabs button, whose value is the collection's id in Streamlabs, no name OBS Studio has.
    bool streamlabsId = false;
    PairPlace place;
};

// A pair of a button's (or a step's) settings that holds a scene, source or filter name.
struct NamedPair {
    QString key;
    QString value; // the pair's whole text
    QString name;  // the name itself: for the older settings' ids, the text after the collection's name
    std::optional<QString> collection; // the collection the settings name; none when they name none
    bool collectionPrefixed = false;   // an older settings' id, the collection's name followed by the name
    QString filterSource;              // a filter: the source it sits on; empty: the settings name none
    PairPlace place;
};

// What one file holds for the button list: the buttons (and multi-action steps) whose settings name
// a scene collection, or, for the other kinds, hold a name of that kind; the folder buttons that lead
// to other pages, and for a profile's manifest the order of its pages.
struct PageContents : PageOutline {
    NameKind kind = NameKind::SceneCollection;
    std::vector<SceneCollectionPair> pairs; // the scene collection kind: in document order, depth first
    std::vector<NamedPair> named;           // the other kinds: every pair of the kind, in walk order
};

struct FileAnalysis {
    PairValues found;
    PageContents contents;
};

// Walks the file once. For the scene collection kind, the found list takes the value texts of every
// pair whose name contains `nameContains` (case-sensitive; an empty text matches nothing) or is a
// scene collection key (in any ASCII letter case), a match's value taken whole, and the button list
// gets every pair named by a scene collection key, as deep as Replace walks. For the other kinds
// both take the pairs of that kind in every button's action and every multi-action step
// (NamePairsOf), the found list their names. Per pair visited outside a match a verbose line, per
// match two pumps. `root` may be absent, which finds nothing.
FileAnalysis AnalyseFile(const json::TJSONValue* root, std::u16string_view nameContains, WorkHooks& hooks,
                         NameKind kind = NameKind::SceneCollection);
