#pragma once

#include "json/json_tree.h"

#include <QString>
#include <QStringList>
#include <vector>

// What one JSON file of a profile holds for the button list: the buttons (and multi-action steps)
// whose settings name a scene collection, the folder buttons that lead to other pages, and for a
// profile's manifest the order of its pages.

// An action as the list shows it.
struct ActionSummary {
    QString name;  // its "Name", or its "UUID" when it has none
    QString title; // the title of its current state, where it has one
};

// Where a pair lies in a page. A pair outside any button (a profile manifest, another plugin's file)
// is shown by its file.
struct PairPlace {
    bool inButton = false;
    QString controller; // "Keypad", or "Encoder" for a dial
    QString position;   // "col,row", as the page names the button
    ActionSummary action;
    // Inside a multi-action: which of its action lists (one per state; the first is 0), which step of
    // that list (the first is 0), how many steps the list has, and the step's own action.
    int routine = -1;
    int step = -1;
    int steps = 0;
    ActionSummary stepAction;
};

// A pair named by a scene collection key.
struct SceneCollectionPair {
    QString key;        // its name as written
    QString value;      // its value text
    int enclosing = -1; // the pair of the same file whose value holds this one, or -1
    PairPlace place;
};

// A folder button: pressing it opens the page whose UUID it names.
struct FolderLink {
    QString pageUuid;
    QString title;
};

struct PageContents {
    bool isPage = false;   // holds buttons: a "Controllers" list, or "Actions" at its top level
    QString name;          // its "Name", where it has one
    QStringList pageOrder; // a profile manifest's "Pages"."Pages": the UUIDs of its pages, in order
    std::vector<FolderLink> folders;
    std::vector<SceneCollectionPair> pairs; // in document order, depth first
};

// Reads a parsed file; `root` may be absent (a file that is no JSON), which holds nothing. Every
// pair that Replace would change for some name is among `pairs`: the same keys, walked as deep.
PageContents ReadPageContents(const json::TJSONValue* root);
