#pragma once

#include "core/name_kinds.h"
#include "json/json_tree.h"

#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

// The one walk of a parsed file that the found list, the button list, the Replace confirmation's
// count and the rewrite itself all take their pairs from, so that what is listed and what changes
// can never differ. It meets every pair of every object, depth first in document order, and says
// for each where it lies in a page and whether it lies inside another match.

// An action as the button list shows it.
struct ActionSummary {
    QString name;  // its "Name", or its "UUID" when it has none
    QString title; // the title of its current state, where it has one
    QString uuid;  // its "UUID"
};

// Where a pair lies in a page. A pair outside any button (a profile manifest, another plugin's file)
// is shown by its file.
struct PairPlace {
    bool inButton = false;
    QString controller; // "Keypad", or "Encoder" for a dial
    QString position;   // "col,row", as the page names the button
    ActionSummary action;
    // Inside a multi-action: which of its routines (a Multi Action Switch has two, one per state; the
    // first is 0) and how many it has, which step of that routine (the first is 0), how many steps
    // the routine has, and the step's own action.
    int routine = -1;
    int routines = 0;
    int step = -1;
    int steps = 0;
    ActionSummary stepAction;
};

// A folder button: pressing it opens the page whose UUID it names.
struct FolderLink {
    QString pageUuid;
    QString title;
};

// What a file says of itself besides its pairs.
struct PageOutline {
    bool isPage = false;   // holds buttons: a "Controllers" list, or "Actions" at its top level
    QString name;          // its "Name", where it has one
    QStringList pageOrder; // a profile manifest's "Pages"."Pages": the UUIDs of its pages, in order
    std::vector<FolderLink> folders;
};

// The button and step the walk is inside, kept as tree nodes: an action is summed up only when a
// pair of it is asked for its place.
struct ButtonNodes {
    bool inButton = false;
    QString controller;
    std::u16string_view position;
    json::TJSONObject* action = nullptr;
    int routine = -1;
    int routines = 0;
    int step = -1;
    int steps = 0;
    json::TJSONObject* stepAction = nullptr;

    PairPlace Place() const;
};

// One pair as the walk meets it, before the walk goes into its value.
struct WalkedPair {
    json::TJSONPair& pair;     // Replace gives it its new value here; the walk then goes into that one
    json::TJSONObject& holder; // the object it is a pair of
    std::u16string_view name;
    std::u16string_view value;       // its value text (ValueTextView); empty for a pair without a value
    bool listed = false;             // its name contains the listed text, or is a scene collection key
    bool key = false;                // its name is a scene collection key (ASCII case ignored)
    bool insideListed = false;       // it lies in the value of a listed pair, which the found list takes whole
    bool insideSameKeyValue = false; // a key pair in the value of a key pair of the same value text (ASCII
                                     // case ignored): a Replace of that text changes the outer one and
                                     // never reaches this one
    bool buttonPosition = false;     // the "col,row" pair of a button, whose value is the button's action
    const ButtonNodes& where;
};

// A pair of the kind the walk was asked for, with its number: the file's pairs of that kind counted
// in walk order from 0. The walk is the one place that numbers them, so the rows of the button list
// (ButtonRow::pairs), the pairs the user left checked and the pairs a rewrite reports changed all
// name the same pairs.
// The scene collection kind: every pair named by a scene collection key that has a value, but a
// button's "col,row" pair. The other kinds: the pairs of the kind in every button's action and
// every multi-action step (NamePairsOf), met before the action's own pairs.
struct NumberedPair {
    int number = 0;
    const WalkedPair* keyPair = nullptr; // the scene collection kind; Meet had it just before
    const NamePair* named = nullptr;     // the other kinds
    const ButtonNodes& where;
};

class PairVisitor {
public:
    virtual ~PairVisitor() = default;
    virtual void Meet(const WalkedPair& met) = 0;
    // A value given to a pair here is what the walk then meets.
    virtual void MeetNumbered(const NumberedPair& /*numbered*/) {}
};

// Walks `root` (absent: a file that is no JSON, which holds nothing) and hands every object pair to
// `visitor`, a pair without a value too, and every pair of `kind` numbered. Arrays are walked into
// without a word. A pair is `listed` when its name contains `listedText` (letter case mattering; an
// empty text lists none by its name) or is a scene collection key. Gives the outline of the file.
PageOutline WalkCollectionPairs(json::TJSONValue* root, std::u16string_view listedText, NameKind kind,
                                PairVisitor& visitor);
