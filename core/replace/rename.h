#pragma once

#include "core/analysis/analysed_buttons.h"
#include "core/name_kinds.h"

#include <QString>
#include <optional>
#include <vector>

// One rename of a Replace run: a name of a kind, the name to put in its place, and the rows of the
// button list whose pairs change (numbered by an analysis of that kind). A run of the renames found
// in OBS Studio does several at once; the manual Replace does one.
struct Rename {
    NameKind kind = NameKind::SceneCollection;
    QString currentName;
    QString newName;
    // Scenes, sources and filters: the OBS collection the buttons name for them (InObsCollection),
    // and its file, which the warning reads for the names OBS has.
    QString obsCollection;
    QString obsCollectionFile;
    QString filterSource; // a filter: the source it sits on; empty when the buttons name none
    ButtonRows rows;

    // "scene \"Cam\" to \"Camera\"", "filter \"Comp\" on \"Mic\" to \"Compressor\"".
    QString Shown() const;
};

// Why `renames` cannot be done in one run, as the message that names them; nothing when they can.
// A new name that another rename changes (a swap, or a chain whose order would decide the end), and
// two renames that give one pair two different new names: either would leave buttons on a name
// nobody chose. Checked before anything changes.
std::optional<QString> RenamesInConflict(const std::vector<Rename>& renames);

// What several renames' pairs come to (CountPairs), each rename's numbers kept apart from the
// others' (they number the pairs of another kind): per rename, the pairs among `changed` (one entry
// per rename), or all its rows' pairs.
PairCount CountOfRenames(const std::vector<Rename>& renames, const std::vector<PairNumbers>& changed);
PairCount CountOfRenames(const std::vector<Rename>& renames);

// The names a run's messages and its record give for its renames: each rename's, joined by ", "
// (one rename: its own).
QString OldNamesOf(const std::vector<Rename>& renames);
QString NewNamesOf(const std::vector<Rename>& renames);

// The order the run applies them in, so that each finds its buttons as the analysis saw them: the
// filters first, while their buttons still name their sources' old names; the scene collections
// last, while the scenes, sources and filters are still found under the collection's old name.
std::vector<Rename> InRunOrder(std::vector<Rename> renames);
