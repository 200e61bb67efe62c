// The Replace command's handler: reads the request from the controls, runs the command, and shows
// the profiles again with the end's message.

#include "ui/form1.h"

#include "core/replace/replace_command.h"
#include "core/replace/replace_texts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <utility>

void TForm1::Button1Click() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }
    const ReplaceRequest request = ReadReplaceRequest();
    const int selectedIndex = ComboBoxProfiles_new->ItemIndex();
    // The rows the user left checked are what changes; with every row unchecked nothing would.
    ButtonRows checked = CheckedButtonRows();
    if (checked.rows.empty() && !RowsOfChosenName().rows.empty()) {
        dialogs().ShowMessage(NoRowCheckedMessage());
        return;
    }
    const std::optional<ReplaceDone> done = ReplaceCommand(Seams()).Run(request, std::move(checked));
    if (!done) {
        return;
    }
    RestoreSelection(selectedIndex);
    dialogs().ShowMessage(ReplaceDoneMessage(*done));
}

ReplaceRequest TForm1::ReadReplaceRequest() const {
    ReplaceRequest request;
    const ListedName chosen = ChosenName();
    request.currentName = chosen.name;
    request.filterSource = chosen.filterSource;
    request.newName = NewSceneCollection->text();
    request.files = analysis_.files;
    request.allProfiles = CheckBoxAllProfiles->isChecked();
    // The profiles named as the list names them: where two have one name, the confirmation says which.
    const auto add = [&request](const ProfileEntry& profile) {
        request.profileNames << profile.Shown();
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
    request.kind = KindChoice->Kind();
    request.obsCollection = KindChoice->ObsCollection();
    request.obsCollectionFile = KindChoice->ObsCollectionFile();
    return request;
}

void TForm1::RestoreSelection(int selectedIndex) {
    RefreshAll(true);
    NewSceneCollection->clear();
    // A profile gone since the run leaves the first one selected. The change handler that the new
    // index starts runs behind RunHandler, which catches what it raises.
    if (selectedIndex < ComboBoxProfiles_new->Count()) {
        ComboBoxProfiles_new->SetItemIndex(selectedIndex);
    }
    ComboBoxProfiles_newChange();
}
