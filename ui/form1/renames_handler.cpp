// The renames found in OBS Studio: looked for at every start, Refresh and run; their buttons shown
// on a click; "Fix checked" changes every checked one in one run. And where OBS Studio is.

#include "ui/form1.h"

#include "core/locations.h"
#include "core/message_text.h"
#include "core/obs_folders.h"
#include "core/obs_renames/found_renames.h"
#include "core/obs_renames/obs_renames.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/replace/replace_command.h"
#include "core/replace/replace_texts.h"
#include "platform/file_io.h"
#include "ui/accessibility.h"
#include "ui/renames_found.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <algorithm>
#include <utility>

namespace {

ObsRecordPlace RecordPlace() {
    return {locations::QuorvelConfigFolder(), ThisComputerName()};
}

std::vector<AnalysedProfile> ListedProfiles(const ProfileList& list) {
    std::vector<AnalysedProfile> profiles;
    for (int i = 0; i < list.Count(); ++i) {
        const ProfileEntry entry = list.Entry(i);
        profiles.push_back({entry.Shown(), entry.Detail});
    }
    return profiles;
}

} // namespace

void TForm1::FindRenames() {
    const QString folder = KindChoice->SceneCollectionFolder();
    renameFiles_.clear();
    // Without OBS Studio's collections there is nothing to compare, and no record is begun.
    if (!platform::DirectoryExists(ToPlatformPath(folder))) {
        Renames->Show({}, {});
        return;
    }
    const ObsRenamesFound found = UpdateObsRenames(RecordPlace(), folder, clock());
    QStringList notes = found.notes;
    std::vector<FoundRename> withButtons;
    try {
        const std::map<NameKind, Analysis> analyses =
            AnalyseForRenames(ListedProfiles(*ComboBoxProfiles_new), KindsToAnalyse(found.renames), *this);
        if (!analyses.empty()) {
            renameFiles_ = analyses.begin()->second.files;
        }
        withButtons = WithTheirButtons(found.renames, analyses);
    } catch (const std::exception& error) {
        // The renames are listed all the same; without their buttons there is nothing to fix.
        notes << QStringLiteral("The buttons of the renames could not be looked for: ") + ErrorText(error);
        withButtons = WithTheirButtons(found.renames, {});
    }
    for (const QString& note : notes) {
        Logme(note);
    }
    Renames->Show(std::move(withButtons), notes);
    // Shown anew, the list gets its room above the button list: a third of the area at most.
    if (QList<int> sizes = RightSplit->sizes(); Renames->isVisibleTo(this) && sizes.size() == 3) {
        const int total = sizes[0] + sizes[1] + sizes[2];
        const int wanted = std::min(Renames->sizeHint().height(), total / 3);
        if (sizes[0] < wanted) {
            const int others = std::max(1, sizes[1] + sizes[2]);
            const int left = total - wanted;
            RightSplit->setSizes({wanted, left * sizes[1] / others, left - left * sizes[1] / others});
        }
    }
}

void TForm1::ShowButtonsOfRename(int index) {
    const std::vector<FoundRename>& shown = Renames->Shown();
    if (index < 0 || static_cast<std::size_t>(index) >= shown.size()) {
        return;
    }
    // The name chosen by hand is let go: what Replace would change is no longer what the list shows.
    CurrentSceneCollection->clear();
    const FoundRename& rename = shown[static_cast<std::size_t>(index)];
    const ButtonRows rows = rename.Rows();
    ListViewButtons->ShowProfileColumn(true);
    ListViewButtons->Show(rows);
    ListViewButtons->ShowChecks(false);
    ListViewButtons->MarkObsLacksName(std::nullopt);
    ShowButtonListHeading(*this, QStringLiteral("\"%1\" was renamed to \"%2\" in OBS Studio: %3 still on the old name")
                                     .arg(rename.obs.oldName, rename.obs.newName, ButtonCountLine(rows)));
}

void TForm1::ButtonFixRenamesClick() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }
    const std::vector<FoundRename> checked = Renames->Checked();
    if (checked.empty()) {
        dialogs().ShowMessage(QStringLiteral("Check the renames whose buttons are to be fixed first."));
        return;
    }
    ReplaceRequest request;
    request.allProfiles = true;
    for (const AnalysedProfile& profile : ListedProfiles(*ComboBoxProfiles_new)) {
        request.profileNames << profile.name;
        request.manifestPaths << profile.manifest;
    }
    request.files = renameFiles_;
    request.profileFolder = Edit1->text();
    request.obsSceneCollectionFolder = KindChoice->SceneCollectionFolder();
    std::vector<ObsRename> fixed;
    for (const FoundRename& found : checked) {
        request.renames.insert(request.renames.end(), found.renames.begin(), found.renames.end());
        fixed.push_back(found.obs);
    }
    const int selectedIndex = ComboBoxProfiles_new->ItemIndex();
    const std::optional<ReplaceDone> done = ReplaceCommand(Seams()).Run(request, {});
    if (!done) {
        return;
    }
    // The buttons follow OBS Studio now: its names are Quorvel's record's too.
    const ObsRenamesFound settled =
        SettleObsRenames(RecordPlace(), KindChoice->SceneCollectionFolder(), fixed, clock());
    for (const QString& note : settled.notes) {
        Logme(note);
    }
    fixedBeforeBackup_[CleanedPath(done->backupFolder)] = fixed;
    RestoreSelection(selectedIndex);
    dialogs().ShowMessage(ReplaceDoneMessage(*done));
}

void TForm1::ForgetRenamesFixedAfter(const QString& backupFolder) {
    const auto fixed = fixedBeforeBackup_.find(CleanedPath(backupFolder));
    if (fixed == fixedBeforeBackup_.end()) {
        return;
    }
    // The old names settled again: each rename's new name is taken back to its old one.
    std::vector<ObsRename> undone = fixed->second;
    for (ObsRename& rename : undone) {
        std::swap(rename.oldName, rename.newName);
    }
    fixedBeforeBackup_.erase(fixed);
    const ObsRenamesFound found = SettleObsRenames(RecordPlace(), KindChoice->SceneCollectionFolder(), undone, clock());
    for (const QString& note : found.notes) {
        Logme(note);
    }
}

void TForm1::ButtonObsFolderClick() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }
    const std::optional<QString> picked =
        dialogs().PickFolder(QStringLiteral("OBS Studio's folder"), KindChoice->ObsStudioFolder());
    if (!picked) {
        return;
    }
    const obs_folders::ObsStudioFolderPick pick = obs_folders::ObsStudioFolderFromPick(*picked);
    if (pick.folder.isEmpty()) {
        dialogs().ShowMessage(pick.problem + QStringLiteral("\r\n\r\nQuorvel goes on with the OBS Studio it had."));
        return;
    }
    if (!obs_folders::WriteChosenObsFolder(locations::QuorvelConfigFolder(), pick.folder)) {
        Logme(QStringLiteral("The OBS Studio folder chosen could not be kept for the next start"));
    }
    KindChoice->SetChosenObsFolder(pick.folder);
    Logme(QStringLiteral("OBS Studio's folder is ") + pick.folder);
    FillObsCollections();
    FindRenames();
}
