// The analysis's handler: reads the profiles, the kind of name and the OBS collection from the
// controls, runs the analysis, and shows the names found and, for the name chosen among them, the
// buttons that hold it.

#include "ui/form1.h"

#include "core/analysis/analysis_command.h"
#include "core/name_kinds.h"
#include "ui/accessibility.h"
#include "ui/listed_names.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

void TForm1::Button4Click() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }

    setWindowTitle(QGuiApplication::applicationDisplayName());
    ProcessPendingEvents();

    AnalysisRequest request;
    request.kind = KindChoice->Kind();
    request.obsCollection = KindChoice->ObsCollection();
    const auto add = [&request](const ProfileEntry& profile) {
        request.profiles.push_back({profile.Shown(), profile.Detail});
    };
    if (CheckBoxAllProfiles->isChecked()) {
        for (int i = 0; i < ComboBoxProfiles_new->Count(); ++i) {
            add(ComboBoxProfiles_new->Entry(i));
        }
        if (request.profiles.empty()) {
            dialogs().ShowMessage(QStringLiteral("No Stream Deck profile was found in the profile folder, so there is "
                                                 "nothing to analyse.\r\n\r\nChoose the folder that holds the "
                                                 "profiles, then press \"Refresh\"."));
            return;
        }
    } else {
        const int selected = ComboBoxProfiles_new->ItemIndex();
        if (selected < 0) {
            // Without a profile there is no folder to work from; the lists keep the last analysis.
            dialogs().ShowMessage(QStringLiteral("Select a profile first."));
            return;
        }
        add(ComboBoxProfiles_new->Entry(selected));
    }
    ProcessCollections(request);
}

void TForm1::ProcessCollections(const AnalysisRequest& request) {
    CurrentSceneCollection->setText(QString());
    // The working lists show what the analysis holds, also when a file's error ends it half-way; the
    // names list then keeps the last analysis's names.
    const auto showWorkingLists = [this] {
        ListBox2->clear();
        ListBox2->addItems(analysis_.files);
        ListBox3->clear();
        ListBox3->addItems(analysis_.found);
    };
    try {
        AnalysisCommand(*this).Run(request, analysis_);
    } catch (...) {
        showWorkingLists();
        throw;
    }
    showWorkingLists();

    ListBoxSceneCollections->clear();
    for (const ListedName& name : analysis_.names) {
        AddListedName(*ListBoxSceneCollections, name);
    }
    ShowButtonsOfChosenName();
    MarkNamesObsLacks(KindChoice->ObsNames());
}

ButtonRows TForm1::RowsOfChosenName() const {
    // Without names listed there is no analysis that Replace would act on: a profile change and the
    // end of a run empty them.
    if (ListBoxSceneCollections->count() == 0) {
        return {};
    }
    return analysis_.RowsFor(ChosenName());
}

ListedName TForm1::ChosenName() const {
    return ListedNameShown(*ListBoxSceneCollections, CurrentSceneCollection->text());
}

void TForm1::ShowButtonsOfChosenName() {
    ListViewButtons->ShowChecks(true);
    // The profile column only where the analysis covered more than one.
    ListViewButtons->ShowProfileColumn(analysis_.buttons.ProfileCount() > 1);
    const QString chosen = CurrentSceneCollection->text();
    if (chosen.isEmpty() || ListBoxSceneCollections->count() == 0) {
        ListViewButtons->Empty();
        const QString word = NameKindWord(KindChoice->Kind());
        ShowButtonListHeading(
            *this,
            ListBoxSceneCollections->count() == 0
                ? QStringLiteral("Analyze a profile, then choose a %1 name: the buttons that use it are listed here.")
                      .arg(word)
                : QStringLiteral("Choose a %1 name to list the buttons that use it.").arg(word));
        return;
    }
    const ButtonRows rows = RowsOfChosenName();
    ListViewButtons->Show(rows);
    ShowButtonListHeading(*this, ButtonListHeading(chosen, rows));
}

void TForm1::ListViewButtonsChecksChange() {
    ShowButtonListHeading(*this, ButtonListHeading(CurrentSceneCollection->text(), ListViewButtons->ShownRows(),
                                                   ListViewButtons->CheckedRows()));
}
