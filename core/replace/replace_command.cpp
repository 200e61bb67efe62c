// The Replace command: retargets the analysed profile from one scene collection, scene, source or
// filter name to another.

#include "core/replace/replace_command.h"

#include "core/backup/backups_lock_registry.h"
#include "core/backup/make_backup.h"
#include "core/clock.h"
#include "core/command_seams.h"
#include "core/dialogs.h"
#include "core/file_notes_to_log.h"
#include "core/locations.h"
#include "core/message_text.h"
#include "core/obs_collection_contents.h"
#include "core/obs_scene_collections.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "core/recovery/recover_runs.h"
#include "core/recovery/run_record.h"
#include "core/replace/pair_retarget.h"
#include "core/replace/replace_texts.h"
#include "core/stream_deck/stream_deck_control.h"
#include "platform/durability.h"
#include "platform/file_io.h"
#include "json/json_write.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

qsizetype ProfileOfFile(const ReplaceRequest& request, const QString& file) {
    // The innermost profile folder that holds the file.
    qsizetype profile = -1;
    qsizetype longest = -1;
    for (qsizetype p = 0; p < request.manifestPaths.size(); ++p) {
        const QString top = TopFolderOfManifest(request.manifestPaths[p]);
        if (file.startsWith(top) && top.size() > longest) {
            profile = p;
            longest = top.size();
        }
    }
    return profile;
}

// The warning to give when OBS Studio lacks the new name, judged by the names inside its files, as
// OBS Studio finds them: exactly. A scene collection is looked for among all collection files, whose
// file names OBS Studio makes up in its own way; the other kinds in the chosen collection, unless
// none is chosen or its file cannot be read, where the window already says that the check is off.
std::optional<Problem> ObsLacksNewName(const ReplaceRequest& request) {
    if (request.kind == NameKind::SceneCollection) {
        const QString folder = request.obsSceneCollectionFolder.isEmpty() ? locations::ObsSceneCollectionFolder()
                                                                          : request.obsSceneCollectionFolder;
        if (ObsSceneCollectionNames(folder).contains(request.newName)) {
            return std::nullopt;
        }
        return Problem{MissingSceneCollectionWarning(request.newName, folder)};
    }
    if (request.obsCollectionFile.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<ObsCollectionContents> contents = ReadObsCollectionContents(request.obsCollectionFile);
    if (!contents) {
        return std::nullopt;
    }
    // OBS Studio keeps filters per source: a filter of the name on another source is not this one.
    const bool ofOneSource = request.kind == NameKind::Filter && !request.filterSource.isEmpty();
    const QStringList names =
        ofOneSource ? ObsFiltersOf(*contents, request.filterSource) : ObsNamesOfKind(*contents, request.kind);
    if (names.contains(request.newName)) {
        return std::nullopt;
    }
    return Problem{ObsLacksNewNameWarning(request.kind, request.newName, request.obsCollection,
                                          ofOneSource ? request.filterSource : QString())};
}

// The renames of the run: those found in OBS Studio, or the one chosen by hand with the rows left checked.
std::vector<Rename> RenamesOfRun(const ReplaceRequest& request, ButtonRows changing) {
    if (!request.renames.empty()) {
        // A rename without a button on its old name has nothing to do in the run.
        std::vector<Rename> withRows;
        std::ranges::copy_if(request.renames, std::back_inserter(withRows),
                             [](const Rename& rename) { return !rename.rows.rows.empty(); });
        return InRunOrder(std::move(withRows));
    }
    return {{.kind = request.kind,
             .currentName = request.currentName,
             .newName = request.newName,
             .obsCollection = request.obsCollection,
             .obsCollectionFile = request.obsCollectionFile,
             .filterSource = request.filterSource,
             .rows = std::move(changing)}};
}

} // namespace

std::optional<ReplaceDone> ReplaceCommand::Run(const ReplaceRequest& request, ButtonRows changing) {
    // No other Quorvel window changes these profiles from the checks to the end of the run.
    std::optional<BackupsLocks::Scope> lock;
    if (!TakeBackupsLockFor(QStringLiteral("Replace"), request.profileFolder, lock, seams_)) {
        return std::nullopt;
    }
    // A folder put back from a cut-off run is no longer what the analysis saw.
    if (!RecoverRuns(request.profileFolder, seams_)) {
        return std::nullopt;
    }
    RunFolders folders;
    std::vector<Rename> renames = RenamesOfRun(request, std::move(changing));
    if (!PassesRefusals(request, renames, folders) || !UserAgrees(request, renames)) {
        return std::nullopt;
    }
    seams_.hooks.ProcessPendingEvents(); // the window drawn again where the question was, before the run holds it
    // The run keeps the renames, and their rows, from here on.
    ReplaceRun run(request.files, std::move(renames));
    if (!LoadAndCheck(run)) {
        return std::nullopt;
    }
    const std::optional<QString> backupFolder = BackUp(request, folders, run);
    if (!backupFolder || !RecordRun(run, request, *backupFolder)) {
        return std::nullopt;
    }

    seams_.hooks.Logme(QStringLiteral(" "));
    if (request.renames.empty()) {
        seams_.hooks.Logme(NowReplacingLine(request.currentName, request.newName, request.kind));
    } else {
        for (const Rename& rename : run.Renames()) {
            seams_.hooks.Logme(NowFixingLine(rename));
        }
    }
    ReplaceDone done;
    done.currentName = OldNamesOf(run.Renames());
    done.newName = NewNamesOf(run.Renames());
    done.filterSource = request.kind == NameKind::Filter ? request.filterSource : QString();
    done.backupFolder = *backupFolder;
    if (!Rewrite(run, request, *backupFolder, done)) {
        return std::nullopt;
    }
    return done;
}

bool ReplaceCommand::PassesRefusals(const ReplaceRequest& request, const std::vector<Rename>& renames,
                                    RunFolders& folders) {
    if (const std::optional<Problem> refusal = ReplaceRefusal(request, folders)) {
        seams_.dialogs.ShowMessage(refusal->message);
        return false;
    }
    if (!request.renames.empty()) {
        if (const std::optional<QString> conflict = RenamesInConflict(renames)) {
            seams_.dialogs.ShowMessage(*conflict);
            return false;
        }
        if (renames.empty()) {
            seams_.dialogs.ShowMessage(NothingToFixMessage());
            return false;
        }
        return seams_.streamDeck.QuitForCommand(QStringLiteral("Replace"));
    }
    const ButtonRows& changing = renames.front().rows;
    // A name listed only from pairs that Replace leaves alone, or one a run replaced since: a run
    // would change nothing and say it had replaced it. Rows of another kind number other pairs.
    if (changing.rows.empty() || changing.kind != request.kind) {
        seams_.dialogs.ShowMessage(NothingToReplaceMessage(request.currentName, request.kind));
        return false;
    }
    return seams_.streamDeck.QuitForCommand(QStringLiteral("Replace"));
}

// The note, the warning about a new name that OBS does not have, and the confirmation.
bool ReplaceCommand::UserAgrees(const ReplaceRequest& request, const std::vector<Rename>& renames) {
    // The renames found in OBS Studio are names OBS Studio has: no warning about them.
    if (!request.renames.empty()) {
        seams_.dialogs.ShowMessage(FixRenamesBackupNote(request.profileFolder));
        return seams_.dialogs.Confirm(FixRenamesConfirmation(request.profileNames, renames));
    }
    const ButtonRows& changing = renames.front().rows;
    seams_.dialogs.ShowMessage(BackupNote(request.profileFolder, request.kind));
    if (const std::optional<Problem> warning = ObsLacksNewName(request);
        warning && !seams_.dialogs.Warn(warning->message)) {
        return false;
    }
    const ButtonRows& buttons = changing;
    const QString whatChanges =
        ButtonCountLine(buttons) + (buttons.rows.empty() ? QStringLiteral(".") : QStringLiteral(" will change."));
    return seams_.dialogs.Confirm(
        request.allProfiles ? ReplaceAllConfirmation(request.profileNames, request.currentName, request.newName,
                                                     whatChanges, request.kind, request.filterSource)
                            : ReplaceConfirmation(request.profileNames.front(), request.currentName, request.newName,
                                                  whatChanges, request.kind, request.filterSource));
}

bool ReplaceCommand::LoadAndCheck(ReplaceRun& run) {
    if (const QStringList unwritable = run.LoadAndCheck(seams_.hooks); !unwritable.isEmpty()) {
        seams_.dialogs.ShowMessage(UnwritableFilesMessage(unwritable));
        return false;
    }
    // The application may have been started while the questions were open.
    return seams_.streamDeck.QuitForCommand(QStringLiteral("Replace"));
}

std::optional<QString> ReplaceCommand::BackUp(const ReplaceRequest& request, const RunFolders& folders,
                                              ReplaceRun& run) {
    if (CleanedPath(request.profileFolder) != folders.profileFolder) {
        seams_.hooks.Logme(ProfileFolderLinkLine(request.profileFolder, folders.profileFolder));
    }
    const std::optional<QString> backupFolder = MakeBackup(request.profileFolder, seams_);
    if (backupFolder) {
        run.SetBackupFolder(request.profileFolder, *backupFolder);
    }
    return backupFolder;
}

// The run's record is on the disk before the first file changes and goes only once the run has
// ended, done or put back, so that a run cut off at any instant is put back at the next start.
// Written before the rewrite's first log line, which starts what the log shows of the rewrite.
bool ReplaceCommand::RecordRun(ReplaceRun& run, const ReplaceRequest& request, const QString& backupFolder) {
    try {
        run.PlanAfterBytes(seams_.hooks);
        WriteRunRecord(run.Record(request, backupFolder, seams_.clock.Now()));
        return true;
    } catch (const std::exception& error) {
        seams_.dialogs.ShowMessage(
            ReplaceNotStartedMessage(request.currentName, request.newName, ErrorText(error), backupFolder));
        return false;
    }
}

// Every file in list order: each gets its new bytes in a temporary file beside it; one volume sync
// puts them all on the disk, and only then do they take their files' names, so that the run waits
// for the disk once rather than once per file. A failure at any file puts back the files already
// rewritten.
bool ReplaceCommand::Rewrite(ReplaceRun& run, const ReplaceRequest& request, const QString& backupFolder,
                             ReplaceDone& done) {
    const QString record = RunRecordOf(backupFolder);
    const FileNotesToLog notes(seams_.hooks);
    qsizetype lastProfile = -1;
    const std::vector<Rename>& renames = run.Renames();
    std::vector<PairNumbers> changed(renames.size()); // per rename
    std::vector<int> olderIds(renames.size(), 0);
    platform::StagedWrites writes;
    std::vector<qsizetype> staged;  // the run's file of each Stage call
    std::vector<qsizetype> waiting; // those whose bytes wait for PlaceAll, in the order staged
    for (qsizetype i = 0; i < run.Count(); ++i) {
        const RunFile& file = run.File(i);
        const qsizetype profile = ProfileOfFile(request, file.path);
        if (request.allProfiles && profile >= 0 && profile != lastProfile) {
            seams_.hooks.Logme(QStringLiteral("Profile \"") + request.profileNames[profile] + QStringLiteral("\":"));
            lastProfile = profile;
        }
        seams_.hooks.Progress(QStringLiteral("Replacing"), i, run.Count());
        seams_.hooks.Logme(QStringLiteral("Processing ") + file.path);
        seams_.hooks.ProcessPendingEvents();
        if (!file.isJSON) {
            continue;
        }
        try {
            json::TJSONDocument& document = run.Document(i);
            std::vector<RetargetResult> retargeted;
            const std::optional<platform::FileVersion> written =
                ReplaceCollectionValueInJSONFile(file.path, document, run.Choices(i), run.IsLastObject(i),
                                                 run.Expected(i), writes, seams_.hooks, &retargeted);
            staged.push_back(i);
            if (written) {
                run.Rewritten(i, *written);
            } else {
                run.Staged(i);
                waiting.push_back(i);
            }
            for (std::size_t r = 0; r < retargeted.size(); ++r) {
                if (!retargeted[r].changed.empty()) {
                    changed[r][file.path].insert(retargeted[r].changed.begin(), retargeted[r].changed.end());
                }
                olderIds[r] += retargeted[r].olderIds;
            }
        } catch (const std::exception& error) {
            seams_.dialogs.ShowMessage(
                run.PutBackAfterFailure(i, error, done.currentName, done.newName, backupFolder, seams_.hooks));
            EndRun(run, record);
            return false;
        }
    }
    std::size_t placed = 0;
    try {
        writes.PlaceAll([&](std::size_t stageCall, const platform::FileVersion& version) {
            run.Rewritten(staged[stageCall], version);
            ++placed;
        });
        // The renames count only once their folders are synced: the volume once, then each folder,
        // which finds nothing left to write unless it lies on another volume.
        platform::SyncVolume(ToPlatformPath(request.profileFolder));
        for (const QString& folder : run.RewrittenFolders()) {
            platform::SyncFolder(ToPlatformPath(folder));
        }
    } catch (const platform::Error& error) {
        const qsizetype failed = placed < waiting.size() ? waiting[placed] : run.Count() - 1;
        seams_.dialogs.ShowMessage(
            run.PutBackAfterFailure(failed, error, done.currentName, done.newName, backupFolder, seams_.hooks));
        EndRun(run, record);
        return false;
    }
    if (!EndRun(run, record, true)) {
        return false;
    }
    done.files = run.RewrittenCount();
    static_cast<PairCount&>(done) = CountOfRenames(renames, changed);
    for (std::size_t r = 0; r < renames.size(); ++r) {
        done.pairs += olderIds[r];
        if (!request.renames.empty()) {
            PairCount count = CountPairs(renames[r].rows.rows, changed[r]);
            count.pairs += olderIds[r];
            done.renames.push_back({renames[r].Shown(), count});
        }
    }
    seams_.hooks.Logme(QStringLiteral("Replace was successful"));
    seams_.hooks.Logme(QStringLiteral(" "));
    return true;
}

// Removes the run's record once what the run did, or what the put-back did, is on the disk. A record
// that stays makes the next start put the profile back from the backup; the user is told so.
bool ReplaceCommand::EndRun(const ReplaceRun& run, const QString& record, bool foldersSynced) {
    try {
        for (const QString& folder : foldersSynced ? QStringList() : run.RewrittenFolders()) {
            platform::SyncFolder(ToPlatformPath(folder));
        }
        RemoveRunRecord(record);
        return true;
    } catch (const platform::Error& error) {
        seams_.hooks.Logme(QStringLiteral("  The run's record could not be removed: ") + OneLine(ErrorText(error)));
        seams_.dialogs.ShowMessage(RunRecordNotRemovedMessage(record, ErrorText(error)));
        return false;
    }
}

std::optional<platform::FileVersion>
ReplaceCollectionValueInJSONFile(const QString& AFileName, json::TJSONDocument& ADocument,
                                 const std::vector<RetargetChoice>& AChoices, bool AShowViews,
                                 const platform::FileVersion& ALoaded, platform::StagedWrites& writes, WorkHooks& hooks,
                                 std::vector<RetargetResult>* AChanged) {
    json::TJSONObject* object = json::RequireObject(ADocument);
    if (AShowViews) {
        hooks.ShowBefore(ToQString(json::Format(*object, 4)));
    }
    // One rename after another on the same tree, each judged by its own checked pairs.
    std::vector<RetargetResult> changed;
    for (const RetargetChoice& choice : AChoices) {
        changed.push_back(ReplaceJSONPairWith(ADocument, object, choice, hooks));
    }
    if (AChanged != nullptr) {
        *AChanged = std::move(changed);
    }
    if (AShowViews) {
        hooks.ShowAfter(ToQString(json::Format(*object, 4)));
    }
    return StageObjectFile(AFileName, *object, ALoaded, writes);
}

RetargetResult ReplaceJSONPairWith(json::TJSONDocument& ADocument, json::TJSONValue* AJSONValue,
                                   const RetargetChoice& AChoice, WorkHooks& hooks) {
    return RetargetPairs(ADocument, AJSONValue, AChoice, hooks);
}
