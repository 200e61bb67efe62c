// The kind of name renamed and OBS Studio's check of names: which kind and collection the user chose,
// the captions that name the kind, OBS's collections offered, and the names that the chosen one lacks
// marked and, on request, the only ones listed.

#include "ui/form1.h"

#include "core/locations.h"
#include "core/name_kinds.h"
#include "core/obs_collection_contents.h"
#include "core/obs_scene_collections.h"
#include "core/qt_text.h"
#include "core/text_compare.h"
#include "ui/buttons_view.h"
#include "ui/listed_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>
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

NameKind TForm1::ChosenNameKind() const {
    const int chosen = ComboBoxNameKind->currentIndex();
    return chosen >= 0 && chosen < static_cast<int>(kNameKinds.size()) ? kNameKinds[static_cast<std::size_t>(chosen)]
                                                                       : NameKind::SceneCollection;
}

QString TForm1::ChosenObsCollection() const {
    return ComboBoxObsCollection->currentIndex() < 0 ? QString() : ComboBoxObsCollection->currentText();
}

QString TForm1::ChosenObsCollectionFile() const {
    return ComboBoxObsCollection->currentIndex() < 0 ? QString() : ComboBoxObsCollection->currentData().toString();
}

void TForm1::FillObsCollections() {
    const QString chosenBefore =
        ComboBoxObsCollection->currentIndex() < 0 ? QString() : ComboBoxObsCollection->currentText();
    int chosen = -1;
    {
        const QSignalBlocker quiet(ComboBoxObsCollection);
        ComboBoxObsCollection->clear();
        const std::vector<ObsSceneCollection> collections = ObsSceneCollections(locations::ObsSceneCollectionFolder());
        for (const ObsSceneCollection& collection : collections) {
            ComboBoxObsCollection->addItem(collection.name, collection.file);
            ComboBoxObsCollection->setItemData(ComboBoxObsCollection->count() - 1,
                                               QDir::toNativeSeparators(collection.file), Qt::ToolTipRole);
        }
        const auto find = [this](const QString& name) {
            return ComboBoxObsCollection->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        };
        if (!chosenBefore.isEmpty()) {
            chosen = find(chosenBefore);
        }
        if (chosen < 0) {
            if (const std::optional<QString> active =
                    ObsActiveCollectionName(locations::ObsStudioFolder(), collections)) {
                chosen = find(*active);
            }
        }
        if (chosen < 0 && ComboBoxObsCollection->count() == 1) {
            chosen = 0;
        }
        ComboBoxObsCollection->setPlaceholderText(ComboBoxObsCollection->count() == 0
                                                      ? QStringLiteral("None found")
                                                      : QStringLiteral("Choose OBS Studio's scene collection"));
        ComboBoxObsCollection->setCurrentIndex(chosen);
    }
    ShowObsCheckState();
    // Another collection's scenes, sources and filters are other names; scene collections are named
    // the same in all of them.
    const QString chosenNow = chosen < 0 ? QString() : ComboBoxObsCollection->currentText();
    if (chosenNow != chosenBefore && ChosenNameKind() != NameKind::SceneCollection) {
        ShowListsOfAnotherAnalysis();
    }
}

std::optional<QStringList> TForm1::ObsNamesOfChosenKind() const {
    const NameKind kind = ChosenNameKind();
    const QString file = ChosenObsCollectionFile();
    if (kind == NameKind::SceneCollection || file.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<ObsCollectionContents> contents = ReadObsCollectionContents(file);
    if (!contents) {
        return std::nullopt;
    }
    if (kind != NameKind::Filter) {
        return ObsNamesOfKind(*contents, kind);
    }
    // Filters as the names list shows them: with the source they sit on, and alone for buttons that
    // name no source (any source's filter of that name will do for those).
    QStringList names = ObsNamesOfKind(*contents, kind);
    for (const auto* list : {&contents->scenes, &contents->inputs}) {
        for (const ObsSource& source : *list) {
            for (const QString& filter : source.filters) {
                names << ListedName{filter, source.name, false}.Text();
            }
        }
    }
    return names;
}

QStringList TForm1::ObsNamesToOffer() const {
    const NameKind kind = ChosenNameKind();
    if (kind == NameKind::SceneCollection) {
        return ObsSceneCollectionNames(locations::ObsSceneCollectionFolder());
    }
    const QString file = ChosenObsCollectionFile();
    const std::optional<ObsCollectionContents> contents =
        file.isEmpty() ? std::nullopt : ReadObsCollectionContents(file);
    if (!contents) {
        return {};
    }
    const QString source = ChosenName().filterSource;
    if (kind != NameKind::Filter || source.isEmpty()) {
        return ObsNamesOfKind(*contents, kind);
    }
    QStringList names;
    for (const auto* list : {&contents->scenes, &contents->inputs}) {
        for (const ObsSource& onSource : *list) {
            if (SameTextIgnoringAsciiCase(ToView(onSource.name), ToView(source))) {
                names << onSource.filters;
            }
        }
    }
    names.removeDuplicates();
    return names;
}

void TForm1::MarkNamesObsLacks(const std::optional<QStringList>& obsNames) {
    obsNames_.reset();
    if (obsNames) {
        obsNames_.emplace(obsNames->cbegin(), obsNames->cend());
    }
    ApplyObsMarks();
}

void TForm1::ApplyObsMarks() {
    // OBS Studio finds its sources by their exact names: a name in another letter case is not one it has.
    const auto lacks = [this](const QString& name) { return obsNames_ && !obsNames_->contains(name); };
    const bool onlyMissing = obsNames_ && CheckBoxOnlyMissing->isChecked();
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // While names are marked, the others keep an empty mark's room, so that all names stand in line.
    QPixmap room(ListBoxSceneCollections->iconSize());
    room.fill(Qt::transparent);
    const QIcon noMark = obsNames_ ? QIcon(room) : QIcon();
    for (int i = 0; i < ListBoxSceneCollections->count(); ++i) {
        QListWidgetItem* item = ListBoxSceneCollections->item(i);
        const bool missing = lacks(item->text());
        item->setIcon(missing ? warning : noMark);
        item->setToolTip(missing ? kObsLacksNameTip : ListedNameTip(*ListBoxSceneCollections, i));
        item->setHidden(onlyMissing && !missing);
    }
    const QString chosen = CurrentSceneCollection->text();
    ListViewButtons->MarkObsLacksName(obsNames_ && !chosen.isEmpty() ? std::optional(lacks(chosen)) : std::nullopt);
}

void TForm1::ShowChosenKind() {
    const QString word = NameKindWord(ChosenNameKind());
    Label5->setText(QStringLiteral("Choose the %1 name to be changed:").arg(word));
    Label3->setText(QStringLiteral("Chosen %1 name to be replaced:").arg(word));
    Label4->setText(QStringLiteral("with new %1 name (enter below):").arg(word));
    for (QLabel* label : {Label5, Label3, Label4}) {
        label->adjustSize();
    }
}

void TForm1::ShowObsCheckState() {
    const bool collectionKind = ChosenNameKind() == NameKind::SceneCollection;
    QString off;
    if (collectionKind) {
        off = QStringLiteral("Names are checked against OBS Studio for scenes, sources and filters.");
    } else if (ComboBoxObsCollection->count() == 0) {
        off = QStringLiteral("OBS Studio's scene collections were not found in %1: the check of names is off.")
                  .arg(QDir::toNativeSeparators(locations::ObsSceneCollectionFolder()));
    } else if (ChosenObsCollectionFile().isEmpty()) {
        off = QStringLiteral("Choose OBS Studio's scene collection above: until then the check of names is off.");
    } else if (!ReadObsCollectionContents(ChosenObsCollectionFile())) {
        off = QStringLiteral("OBS Studio's collection file %1 could not be read: the check of names is off.")
                  .arg(QDir::toNativeSeparators(ChosenObsCollectionFile()));
    }
    obsCheckOn_ = off.isEmpty();
    if (!obsCheckOn_) {
        CheckBoxOnlyMissing->setChecked(false);
    }
    CheckBoxOnlyMissing->setToolTip(obsCheckOn_ ? QStringLiteral("Lists only the names that the chosen OBS Studio "
                                                                 "scene collection does not have: broken buttons")
                                                : off);
    // For the scene collection kind the check is not missing but not meant: no line of its own.
    LabelObsCheck->setText(collectionKind ? QString() : off);
    LabelObsCheck->setVisible(!LabelObsCheck->text().isEmpty());
    EnableObsChoices();
}

void TForm1::EnableObsChoices() {
    // A command under way keeps them disabled; its end enables them again.
    if (busy_) {
        return;
    }
    ComboBoxObsCollection->setEnabled(ChosenNameKind() != NameKind::SceneCollection &&
                                      ComboBoxObsCollection->count() > 0);
    CheckBoxOnlyMissing->setEnabled(obsCheckOn_);
}
