#pragma once

#include "core/analysis/analysed_buttons.h"
#include "core/name_kinds.h"
#include "core/work_hooks.h"

#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

// One profile to analyse, as the profile list names it.
struct AnalysedProfile {
    QString name;     // as the window shows it (ProfileEntry::Shown)
    QString manifest; // the full path of its manifest.json
};

struct AnalysisRequest {
    std::vector<AnalysedProfile> profiles;
    NameKind kind = NameKind::SceneCollection;
    // Scenes, sources and filters: the OBS Studio collection whose names are listed.
    QString obsCollection;
};

// What an analysis found: the files Replace rewrites, every value found, the buttons for the button
// list, and the names to choose from.
struct Analysis {
    NameKind kind = NameKind::SceneCollection;
    QString obsCollection;
    // The JSON files of the profiles analysed, each once, in the profiles' order: what Replace
    // rewrites.
    QStringList files;
    QStringList found; // every value found, repeats included, file by file
    AnalysedButtons buttons;
    // Without repeats: the scene collection values (OBS Studio's names first, then Streamlabs' ids),
    // or the names of the kind in the OBS collection. Filled once every file is analysed.
    std::vector<ListedName> names;

    // The rows of the name chosen in the names list: what Replace changes.
    ButtonRows RowsFor(const ListedName& chosen) const;
};

// The analysis: lists the JSON files of the profiles (a file in a profile folder inside another's is
// listed once), reads them a few ahead on a thread of their own, walks each once for the found
// values and the buttons, and lists the names. Logs each profile and file, reports its progress and
// pumps as the window's analysis always has.
class AnalysisCommand {
public:
    explicit AnalysisCommand(WorkHooks& hooks) : hooks_(hooks) {}

    // Fills `into` as it goes, so that an error raised by a file (unreadable, not UTF-8) ends the
    // analysis with the files listed and the values of the files before it found; the error is the
    // caller's to report. The names come last, only once every file was analysed.
    void Run(const AnalysisRequest& request, Analysis& into);

    // The analyses of several kinds at once, of every collection's names: each file read and
    // parsed once and walked once per kind. Nothing is logged per profile or file.
    std::map<NameKind, Analysis> RunKinds(const std::vector<AnalysedProfile>& profiles,
                                          const std::set<NameKind>& kinds);

private:
    // Lists the profiles' files into each analysis, then reads, parses and walks every file once per
    // analysis, `logged` saying whether each profile and file has its lines.
    void Analyse(const std::vector<AnalysedProfile>& profiles, const std::vector<Analysis*>& into, bool logged);

    WorkHooks& hooks_;
};
