// The kind of name renamed and OBS Studio's check of names: which kind and collection the user chose,
// the captions that name the kind, OBS's collections offered, and the names that the chosen one lacks
// marked and, on request, the only ones listed.

#include "ui/form1.h"

#include "core/name_kinds.h"
#include "ui/buttons_view.h"
#include "ui/listed_names.h"
#include "ui/name_kind_choice.h"
#include "ui/obs_name_check.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QStyle>

void TForm1::ComboBoxNameKindChange() {
    ShowChosenKind();
    ShowObsCheckState();
    ShowListsOfAnotherAnalysis();
}

void TForm1::ComboBoxObsCollectionChange() {
    ShowObsCheckState();
    ShowListsOfAnotherAnalysis();
}

// The names found before are of another kind or another collection: the user analyses again.
void TForm1::ShowListsOfAnotherAnalysis() {
    ListBoxSceneCollections->clear();
    CurrentSceneCollection->clear();
    ShowButtonsOfChosenName();
}

void TForm1::CheckBoxOnlyMissingClick() {
    ApplyObsMarks();
}

void TForm1::FillObsCollections() {
    const bool another = KindChoice->FillObsCollections();
    ShowObsCheckState();
    // Another collection's scenes, sources and filters are other names; scene collections are named
    // the same in all of them.
    if (another && KindChoice->Kind() != NameKind::SceneCollection) {
        ShowListsOfAnotherAnalysis();
    }
}

void TForm1::MarkNamesObsLacks(const std::optional<QStringList>& obsNames) {
    ObsCheck->SetObsNames(obsNames);
    ApplyObsMarks();
}

void TForm1::ApplyObsMarks() {
    const bool marking = ObsCheck->Marking();
    const bool onlyMissing = ObsCheck->OnlyMissing();
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // While names are marked, the others keep an empty mark's room, so that all names stand in line.
    QPixmap room(ListBoxSceneCollections->iconSize());
    room.fill(Qt::transparent);
    const QIcon noMark = marking ? QIcon(room) : QIcon();
    for (int i = 0; i < ListBoxSceneCollections->count(); ++i) {
        QListWidgetItem* item = ListBoxSceneCollections->item(i);
        const bool missing = ObsCheck->Lacks(item->text());
        item->setIcon(missing ? warning : noMark);
        item->setToolTip(missing ? kObsLacksNameTip : ListedNameTip(*ListBoxSceneCollections, i));
        item->setHidden(onlyMissing && !missing);
    }
    const QString chosen = CurrentSceneCollection->text();
    ListViewButtons->MarkObsLacksName(marking && !chosen.isEmpty() ? std::optional(ObsCheck->Lacks(chosen))
                                                                   : std::nullopt);
}

void TForm1::ShowChosenKind() {
    const QString word = NameKindWord(KindChoice->Kind());
    // Each with the mnemonic it has from the start (ui/accessibility.cpp).
    Label5->setText(QStringLiteral("&Choose the %1 name to be changed:").arg(word));
    Label3->setText(QStringLiteral("C&hosen %1 name to be replaced:").arg(word));
    Label4->setText(QStringLiteral("&with new %1 name (enter below):").arg(word));
    for (QLabel* label : {Label5, Label3, Label4}) {
        label->adjustSize();
    }
}

void TForm1::ShowObsCheckState() {
    const bool collectionKind = KindChoice->Kind() == NameKind::SceneCollection;
    ObsCheck->ShowState(collectionKind, collectionKind ? QString() : KindChoice->WhyNoCheck());
    EnableObsChoices();
}

void TForm1::EnableObsChoices() {
    // A command under way keeps them disabled; its end enables them again.
    if (busy_) {
        return;
    }
    KindChoice->EnableChoices();
    ObsCheck->EnableSwitch();
}
