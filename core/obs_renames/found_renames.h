#pragma once

#include "core/analysis/analysis_command.h"
#include "core/obs_renames/obs_renames.h"
#include "core/replace/rename.h"

#include <map>
#include <set>
#include <vector>

// A rename found in OBS Studio with the buttons still on its old name: the renames of a Replace run
// that fix them, one per kind of name it touches (a scene is named as a scene and as a source).
struct FoundRename {
    ObsRename obs;
    std::vector<Rename> renames;

    // Every row of its renames, for the button list.
    ButtonRows Rows() const;
    // What the rows come to (CountPairs): the buttons and the profiles still on the old name.
    PairCount Count() const;
};

// The kinds of name the analyses must cover to find the buttons of `found`.
std::set<NameKind> KindsToAnalyse(const std::vector<ObsRename>& found);

// The analyses of every profile listed, one per kind (KindsToAnalyse): the profiles' files and the
// buttons of each kind. Nothing is logged per file; the progress goes to `hooks`.
std::map<NameKind, Analysis> AnalyseForRenames(const std::vector<AnalysedProfile>& profiles,
                                               const std::set<NameKind>& kinds, WorkHooks& hooks);

// Each rename found with its renames and their rows. The buttons still name what OBS Studio has
// renamed by the old names: a scene's collection, or a filter's source, renamed too is looked for
// under its old name. The renames are ordered as a run applies them (InRunOrder).
std::vector<FoundRename> WithTheirButtons(const std::vector<ObsRename>& found,
                                          const std::map<NameKind, Analysis>& analyses);
