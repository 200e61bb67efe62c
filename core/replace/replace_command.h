#pragma once

#include "core/analysis/analysed_buttons.h"
#include "core/command_seams.h"
#include "core/replace/pair_retarget.h"
#include "core/replace/replace_checks.h"
#include "core/replace/replace_run.h"
#include "core/replace/replace_texts.h"
#include "core/work_hooks.h"
#include "platform/durability.h"
#include "platform/file_io.h"
#include "json/json_tree.h"

#include <QString>
#include <optional>
#include <vector>

// The Replace command: retargets the analysed profiles from one scene collection, scene, source or
// filter name to another, in the pairs of the rows the user left checked.
// Takes the backups lock, puts back cut-off runs, refuses what it must, asks, checks every file,
// backs the profile folder up, records the run and rewrites the files; a failure at any file puts
// back those already rewritten. Gives what the run changed, or nothing when it stopped (the user
// has been told why, and what was and was not changed). The end's message is the caller's to show,
// once it has shown the profiles again.
class ReplaceCommand {
public:
    explicit ReplaceCommand(const CommandSeams& seams) : seams_(seams) {}

    // `changing`: the rows of the button list the user left checked (CheckedRows), whose pairs are
    // all the run changes; nothing while no names are listed, and for a run of the request's renames.
    // Taken over by the run, so that a long list is not copied.
    std::optional<ReplaceDone> Run(const ReplaceRequest& request, ButtonRows changing);

private:
    // The steps of Run, each ending the command when it returns false or nothing.
    bool PassesRefusals(const ReplaceRequest& request, const std::vector<Rename>& renames, RunFolders& folders);
    bool UserAgrees(const ReplaceRequest& request, const std::vector<Rename>& renames);
    bool LoadAndCheck(ReplaceRun& run);
    std::optional<QString> BackUp(const ReplaceRequest& request, const RunFolders& folders, ReplaceRun& run);
    bool RecordRun(ReplaceRun& run, const ReplaceRequest& request, const QString& backupFolder);
    // Fills `done` with what the run changed.
    bool Rewrite(ReplaceRun& run, const ReplaceRequest& request, const QString& backupFolder, ReplaceDone& done);
    // `foldersSynced`: the rewritten folders were synced after the run's last rename already.
    bool EndRun(const ReplaceRun& run, const QString& record, bool foldersSynced = false);

    CommandSeams seams_;
};

// Changes one loaded object file and stages its compact form for the file, provided the file is
// still the version that was loaded (FileChangedError otherwise); gives the version written when
// the bytes are under the file's name already, nothing while they wait for `writes`' PlaceAll.
// Shows the before and after views when asked (the run fills them for its last object file only),
// and says what each choice changed where asked. The choices apply one after another.
std::optional<platform::FileVersion>
ReplaceCollectionValueInJSONFile(const QString& AFileName, json::TJSONDocument& ADocument,
                                 const std::vector<RetargetChoice>& AChoices, bool AShowViews,
                                 const platform::FileVersion& ALoaded, platform::StagedWrites& writes, WorkHooks& hooks,
                                 std::vector<RetargetResult>* AChanged = nullptr);
// Retargets the chosen pairs (RetargetPairs); gives what it changed.
RetargetResult ReplaceJSONPairWith(json::TJSONDocument& ADocument, json::TJSONValue* AJSONValue,
                                   const RetargetChoice& AChoice, WorkHooks& hooks);
