// The Replace command: retargets the analysed profile from one scene collection name to another.

#include "ui/form1.h"

#include "core/file_notes_to_log.h"
#include "core/locations.h"
#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "core/recovery/run_record.h"
#include "core/replace/pair_retarget.h"
#include "core/replace/replace_texts.h"
#include "platform/durability.h"
#include "platform/file_io.h"
#include "json/json_write.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <set>

void TForm1::Button1Click() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }

    // No other Quorvel window changes these profiles from the checks to the end of the run.
    std::optional<BackupsLockScope> lock;
    if (!TakeBackupsLockFor(QStringLiteral("Replace"), Edit1->text(), lock)) {
        return;
    }
    // A folder put back from a cut-off run is no longer what the analysis saw.
    if (RecoverCutOffRuns(Edit1->text())) {
        return;
    }
    const ReplaceRequest request = ReadReplaceRequest();
    RunFolders folders;
    if (!PassesRefusals(request, folders) || !UserAgrees(request)) {
        return;
    }
    ProcessPendingEvents(); // the window drawn again where the question was, before the run holds it
    ReplaceRun run(request.files);
    if (!LoadAndCheck(run)) {
        return;
    }
    const std::optional<QString> backupFolder = BackUp(request, folders, run);
    if (!backupFolder || !RecordRun(run, request, *backupFolder)) {
        return;
    }

    Logme(QStringLiteral(" "));
    Logme(NowReplacingLine(request.currentName, request.newName));
    const int selectedIndex = ComboBoxProfiles_new->ItemIndex();
    ReplaceDone done;
    done.currentName = request.currentName;
    done.newName = request.newName;
    done.backupFolder = *backupFolder;
    if (!Rewrite(run, request, *backupFolder, done)) {
        return;
    }
    RestoreSelection(selectedIndex);
    dialogs().ShowMessage(ReplaceDoneMessage(done));
}

ReplaceRequest TForm1::ReadReplaceRequest() const {
    ReplaceRequest request;
    request.currentName = CurrentSceneCollection->text();
    request.newName = NewSceneCollection->text();
    request.files.reserve(ListBox2->count());
    for (int i = 0; i < ListBox2->count(); ++i) {
        request.files << ListBox2->item(i)->text();
    }
    request.allProfiles = CheckBoxAllProfiles->isChecked();
    const auto add = [&request](const ProfileEntry& profile) {
        request.profileNames << profile.Text;
        request.manifestPaths << profile.Detail;
    };
    if (request.allProfiles) {
        for (int i = 0; i < ComboBoxProfiles_new->Count(); ++i) {
            add(ComboBoxProfiles_new->Entry(i));
        }
    } else if (const int profileIndex = ComboBoxProfiles_new->ItemIndex(); profileIndex >= 0) {
        add(ComboBoxProfiles_new->Entry(profileIndex));
    }
    request.profileFolder = Edit1->text();
    return request;
}

bool TForm1::PassesRefusals(const ReplaceRequest& request, RunFolders& folders) {
    if (const QString refusal = ReplaceRefusal(request, folders); !refusal.isEmpty()) {
        dialogs().ShowMessage(refusal);
        return false;
    }
    // A name listed only from pairs that Replace leaves alone, or one a run replaced since: a run
    // would change nothing and say it had replaced it.
    if (RowsOfChosenName().rows.empty()) {
        dialogs().ShowMessage(NothingToReplaceMessage(request.currentName));
        return false;
    }
    return !RefusedWhileStreamDeckRuns(QStringLiteral("Replace"));
}

bool TForm1::RefusedWhileStreamDeckRuns(const QString& command) {
    return !StreamDeckQuitAgreed(StreamDeckRunningMessage(command),
                                 QStringLiteral("Then press \"%1\" again.").arg(command));
}

// The note, the warning about a scene collection that OBS does not have, and the confirmation.
bool TForm1::UserAgrees(const ReplaceRequest& request) {
    dialogs().ShowMessage(BackupNote(request.profileFolder));
    const QString sceneCollectionFile = locations::ObsSceneCollectionFile(request.newName);
    if (!platform::FileExists(ToPlatformPath(sceneCollectionFile)) &&
        !dialogs().Warn(MissingSceneCollectionWarning(sceneCollectionFile))) {
        return false;
    }
    const ButtonRows buttons = RowsOfChosenName();
    const QString whatChanges =
        ButtonCountLine(buttons) + (buttons.rows.empty() ? QStringLiteral(".") : QStringLiteral(" will change."));
    return dialogs().Confirm(
        request.allProfiles
            ? ReplaceAllConfirmation(request.profileNames, request.currentName, request.newName, whatChanges)
            : ReplaceConfirmation(request.profileNames.front(), request.currentName, request.newName, whatChanges));
}

bool TForm1::LoadAndCheck(ReplaceRun& run) {
    if (const QStringList unwritable = run.LoadAndCheck(*this); !unwritable.isEmpty()) {
        dialogs().ShowMessage(UnwritableFilesMessage(unwritable));
        return false;
    }
    // The application may have been started while the questions were open.
    return !RefusedWhileStreamDeckRuns(QStringLiteral("Replace"));
}

std::optional<QString> TForm1::BackUp(const ReplaceRequest& request, const RunFolders& folders, ReplaceRun& run) {
    if (CleanedPath(request.profileFolder) != folders.profileFolder) {
        Logme(ProfileFolderLinkLine(request.profileFolder, folders.profileFolder));
    }
    const std::optional<QString> backupFolder = makeBackup();
    if (backupFolder) {
        run.SetBackupFolder(request.profileFolder, *backupFolder);
    }
    return backupFolder;
}

// The run's record is on the disk before the first file changes and goes only once the run has
// ended, done or put back, so that a run cut off at any instant is put back at the next start.
// Written before the rewrite's first log line, which starts what the log shows of the rewrite.
bool TForm1::RecordRun(ReplaceRun& run, const ReplaceRequest& request, const QString& backupFolder) {
    try {
        run.PlanAfterBytes(request.currentName, request.newName, *this);
        WriteRunRecord(run.Record(request, backupFolder, clock().Now()));
        return true;
    } catch (const std::exception& error) {
        dialogs().ShowMessage(QStringLiteral("Replacing \"%1\" with \"%2\" could not start: %3\r\n\r\nNothing was "
                                             "changed. The backup made before the run lies in:\r\n%4")
                                  .arg(request.currentName, request.newName, ErrorText(error), backupFolder));
        return false;
    }
}

// Every file in list order; a failure at any file puts back the files already rewritten.
bool TForm1::Rewrite(ReplaceRun& run, const ReplaceRequest& request, const QString& backupFolder, ReplaceDone& done) {
    const QString record = RunRecordOf(backupFolder);
    const FileNotesToLog notes(*this);
    qsizetype lastProfile = -1;
    std::set<qsizetype> changedProfiles;
    for (qsizetype i = 0; i < run.Count(); ++i) {
        const RunFile& file = run.File(i);
        const qsizetype profile = ProfileOfFile(request, file.path);
        if (request.allProfiles && profile >= 0 && profile != lastProfile) {
            Logme(QStringLiteral("Profile \"") + request.profileNames[profile] + QStringLiteral("\":"));
            lastProfile = profile;
        }
        Progress(QStringLiteral("Replacing"), i, run.Count());
        Logme(QStringLiteral("Processing ") + file.path);
        ProcessPendingEvents();
        if (!file.isJSON) {
            continue;
        }
        try {
            json::TJSONDocument& document = run.Document(i);
            RetargetCount changed;
            run.Rewritten(i, ReplaceCollectionValueInJSONFile(file.path, document, request.currentName, request.newName,
                                                              run.IsLastObject(i), run.Expected(i), &changed));
            done.pairs += changed.pairs;
            done.buttons += changed.buttons;
            done.otherPairs += changed.otherPairs;
            if (changed.pairs > 0) {
                changedProfiles.insert(profile);
            }
        } catch (const std::exception& error) {
            dialogs().ShowMessage(
                run.PutBackAfterFailure(i, error, request.currentName, request.newName, backupFolder, *this));
            EndRun(run, record);
            return false;
        }
    }
    try {
        // The renames count only once their folders are synced.
        for (const QString& folder : run.RewrittenFolders()) {
            platform::SyncFolder(ToPlatformPath(folder));
        }
    } catch (const std::exception& error) {
        dialogs().ShowMessage(
            run.PutBackAfterFailure(run.Count() - 1, error, request.currentName, request.newName, backupFolder, *this));
        EndRun(run, record);
        return false;
    }
    if (!EndRun(run, record, true)) {
        return false;
    }
    done.files = run.RewrittenCount();
    done.profiles = static_cast<int>(changedProfiles.size());
    Logme(QStringLiteral("Replace was successful"));
    Logme(QStringLiteral(" "));
    return true;
}

qsizetype TForm1::ProfileOfFile(const ReplaceRequest& request, const QString& file) {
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

// Removes the run's record once what the run did, or what the put-back did, is on the disk. A record
// that stays makes the next start put the profile back from the backup; the user is told so.
bool TForm1::EndRun(const ReplaceRun& run, const QString& record, bool foldersSynced) {
    try {
        for (const QString& folder : foldersSynced ? QStringList() : run.RewrittenFolders()) {
            platform::SyncFolder(ToPlatformPath(folder));
        }
        RemoveRunRecord(record);
        return true;
    } catch (const std::exception& error) {
        Logme(QStringLiteral("  The run's record could not be removed: ") + OneLine(ErrorText(error)));
        dialogs().ShowMessage(QStringLiteral("The record of this run, \"%1\", could not be removed: %2\r\n\r\nAt "
                                             "its next start Quorvel takes the run for one that was cut off and "
                                             "puts the profile back from the backup made before it.")
                                  .arg(record, ErrorText(error)));
        return false;
    }
}

// Discovery runs again, the new name is emptied, and the profile selected before the run is
// selected again where it still exists.
void TForm1::RestoreSelection(int selectedIndex) {
    RefreshAll(true);
    NewSceneCollection->clear();
    try {
        if (selectedIndex < ComboBoxProfiles_new->Count()) {
            ComboBoxProfiles_new->SetItemIndex(selectedIndex);
        }
    } catch (...) {
        // A selection that cannot be restored leaves the first profile selected; the run itself succeeded.
    }
    ComboBoxProfiles_newChange();
}

platform::FileVersion TForm1::ReplaceCollectionValueInJSONFile(const QString& AFileName, json::TJSONDocument& ADocument,
                                                               const QString& OldCollection,
                                                               const QString& NewCollection, bool AShowViews,
                                                               const platform::FileVersion& ALoaded,
                                                               RetargetCount* AChanged) {
    json::TJSONObject* object = json::RequireObject(ADocument);
    if (AShowViews) {
        Memo1->setPlainText(ToQString(json::Format(*object, 4)));
    }
    const RetargetCount changed = ReplaceJSONPairWith(ADocument, object, OldCollection, NewCollection);
    if (AChanged != nullptr) {
        *AChanged = changed;
    }
    if (AShowViews) {
        Memo2->setPlainText(ToQString(json::Format(*object, 4)));
    }
    return WriteObjectFile(AFileName, *object, ALoaded);
}

RetargetCount TForm1::ReplaceJSONPairWith(json::TJSONDocument& ADocument, json::TJSONValue* AJSONValue,
                                          const QString& OldValue, const QString& NewValue) {
    return RetargetPairs(ADocument, AJSONValue, ToView(OldValue), ToView(NewValue), *this);
}
