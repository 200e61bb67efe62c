/*
 * Builds the two combo boxes and the folder button, and answers from their state which names OBS
 * Studio has. The kind comes from the first box's index; the collection's name and file come from
 * the second box's current item. The folder chosen by the user decides where the collections are
 * looked for, so after it changes the collections must be filled again. Names are not cached: each
 * question reads the collection's file anew, and a missing or unreadable file comes out as no
 * answer.
 */
#include "ui/name_kind_choice.h"

#include "core/analysis/analysed_buttons.h"
#include "core/locations.h"
#include "core/obs_collection_contents.h"
#include "core/obs_scene_collections.h"
#include "core/qt_text.h"
#include "core/text_compare.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

NameKindChoice::NameKindChoice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NameKindChoice"));
    LabelNameKind = new QLabel(QStringLiteral("Rename:"), this);
    LabelNameKind->setObjectName(QStringLiteral("LabelNameKind"));
    ComboBoxNameKind = new QComboBox(this);
    ComboBoxNameKind->setObjectName(QStringLiteral("ComboBoxNameKind"));
    // The items stand in the order of kNameKinds, because Kind() uses the box's index as an index
    // into it.
    for (const NameKind kind : kNameKinds) {
        ComboBoxNameKind->addItem(NameKindTitle(kind));
    }
    ComboBoxNameKind->setToolTip(QStringLiteral("What the name to be changed names in OBS Studio"));
    LabelObsCollection = new QLabel(QStringLiteral("In OBS:"), this);
    LabelObsCollection->setObjectName(QStringLiteral("LabelObsCollection"));
    ComboBoxObsCollection = new QComboBox(this);
    ComboBoxObsCollection->setObjectName(QStringLiteral("ComboBoxObsCollection"));
    ComboBoxObsCollection->setToolTip(
        QStringLiteral("The OBS Studio scene collection that the scenes, sources and filters belong to"));
    // The box's width follows the minimum length set below, not its longest item, so a long
    // collection name does not widen the form.
    ComboBoxObsCollection->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxObsCollection->setMinimumContentsLength(10);
    ButtonObsFolder = new QPushButton(QStringLiteral("OBS folder…"), this);
    ButtonObsFolder->setObjectName(QStringLiteral("ButtonObsFolder"));
    ButtonObsFolder->setToolTip(QStringLiteral("Where OBS Studio is: a portable OBS Studio's folder, or any "
                                               "\"obs-studio\" settings folder"));
    LabelNameKind->setBuddy(ComboBoxNameKind);
    LabelObsCollection->setBuddy(ComboBoxObsCollection);

    // Two lines of label and choice, the choices in line with each other.
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(5);
    // Both labels get the width of the wider one, which makes the two boxes start at the same
    // place.
    const int labelWidth = std::max(LabelNameKind->sizeHint().width(), LabelObsCollection->sizeHint().width());
    for (const auto& [label, choice] : {std::pair<QLabel*, QComboBox*>{LabelNameKind, ComboBoxNameKind},
                                        std::pair<QLabel*, QComboBox*>{LabelObsCollection, ComboBoxObsCollection}}) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        label->setFixedWidth(labelWidth);
        line->addWidget(label);
        line->addWidget(choice, 1);
        if (choice == ComboBoxObsCollection) {
            line->addWidget(ButtonObsFolder);
        }
        lines->addLayout(line);
    }

    // Connected only after the kinds are added: the first item added to an empty box becomes the
    // current one, and that would already send kindChanged.
    connect(ComboBoxNameKind, &QComboBox::currentIndexChanged, this, &NameKindChoice::kindChanged);
    connect(ComboBoxObsCollection, &QComboBox::currentIndexChanged, this, &NameKindChoice::obsCollectionChanged);
    connect(ButtonObsFolder, &QPushButton::clicked, this, &NameKindChoice::obsFolderAsked);
}

QString NameKindChoice::ObsStudioFolder() const {
    return locations::ObsStudioFolder(chosenObsFolder_);
}

QString NameKindChoice::SceneCollectionFolder() const {
    return locations::ObsSceneCollectionFolder(chosenObsFolder_);
}

NameKind NameKindChoice::Kind() const {
    const int chosen = ComboBoxNameKind->currentIndex();
    // An index outside the table, such as -1 for no current item, counts as the scene collection
    // kind.
    return chosen >= 0 && chosen < static_cast<int>(kNameKinds.size()) ? kNameKinds[static_cast<std::size_t>(chosen)]
                                                                       : NameKind::SceneCollection;
}

QString NameKindChoice::ObsCollection() const {
    return ComboBoxObsCollection->currentIndex() < 0 ? QString() : ComboBoxObsCollection->currentText();
}

QString NameKindChoice::ObsCollectionFile() const {
    return ComboBoxObsCollection->currentIndex() < 0 ? QString() : ComboBoxObsCollection->currentData().toString();
}

bool NameKindChoice::FillObsCollections() {
    const QString chosenBefore = ObsCollection();
    // Silent until the function returns: clearing, adding and choosing each may change the index,
    // and a listener would see a half-filled box. The caller acts on the returned value instead.
    const QSignalBlocker quiet(ComboBoxObsCollection);
    ComboBoxObsCollection->clear();
    const std::vector<ObsSceneCollection> collections = ObsSceneCollections(SceneCollectionFolder());
    for (const ObsSceneCollection& collection : collections) {
        ComboBoxObsCollection->addItem(collection.name, collection.file);
        ComboBoxObsCollection->setItemData(ComboBoxObsCollection->count() - 1,
                                           QDir::toNativeSeparators(collection.file), Qt::ToolTipRole);
    }
    const auto find = [this](const QString& name) {
        // Names that differ only in case are different collections here.
        return ComboBoxObsCollection->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    };
    // Each step runs only while nothing is chosen. If "Live" was chosen and is gone while OBS
    // Studio has "Main" open, find gives -1, then the index of "Main", and the result is true.
    int chosen = chosenBefore.isEmpty() ? -1 : find(chosenBefore);
    if (chosen < 0) {
        if (const std::optional<QString> active = ObsActiveCollectionName(ObsStudioFolder(), collections)) {
            chosen = find(*active);
        }
    }
    if (chosen < 0 && ComboBoxObsCollection->count() == 1) {
        chosen = 0;
    }
    ComboBoxObsCollection->setPlaceholderText(ComboBoxObsCollection->count() == 0
                                                  ? QStringLiteral("None found")
                                                  : QStringLiteral("Choose OBS Studio's scene collection"));
    // Set even when it is -1, since adding to an empty box may have selected the first item by
    // itself.
    ComboBoxObsCollection->setCurrentIndex(chosen);
    return ObsCollection() != chosenBefore;
}

// The order matters: an empty box has no chosen file either, so the count is tested first to give
// the message that fits.
QString NameKindChoice::WhyNoCheck() const {
    if (ComboBoxObsCollection->count() == 0) {
        return QStringLiteral("OBS Studio's scene collections were not found in %1: the check of names is off.")
            .arg(QDir::toNativeSeparators(SceneCollectionFolder()));
    }
    if (ObsCollectionFile().isEmpty()) {
        return QStringLiteral("Choose OBS Studio's scene collection above: until then the check of names is off.");
    }
    // The file is really read here, so one that was deleted or damaged after the box was filled is
    // noticed.
    if (!ReadObsCollectionContents(ObsCollectionFile())) {
        return QStringLiteral("OBS Studio's collection file %1 could not be read: the check of names is off.")
            .arg(QDir::toNativeSeparators(ObsCollectionFile()));
    }
    return {};
}

std::optional<QStringList> NameKindChoice::ObsNames() const {
    const NameKind kind = Kind();
    const QString file = ObsCollectionFile();
    // This kind returns before any file is read; nullopt means no check, whereas an empty list
    // would mean that OBS has none of these names.
    if (kind == NameKind::SceneCollection || file.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<ObsCollectionContents> contents = ReadObsCollectionContents(file);
    if (!contents) {
        return std::nullopt;
    }
    QStringList names = ObsNamesOfKind(*contents, kind);
    if (kind != NameKind::Filter) {
        return names;
    }
    // Any source's filter of a name will do for buttons that name no source.
    for (const auto* list : {&contents->scenes, &contents->inputs}) {
        for (const ObsSource& source : *list) {
            for (const QString& filter : source.filters) {
                // Built with the same Text() as the list's items, because the form looks an item
                // up by its whole text.
                names << ListedName{filter, source.name, false}.Text();
            }
        }
    }
    return names;
}

// Scene collections come from the folder, so they are offered even while no collection is chosen.
QStringList NameKindChoice::NamesToOffer(const QString& filterSource) const {
    const NameKind kind = Kind();
    if (kind == NameKind::SceneCollection) {
        return ObsSceneCollectionNames(SceneCollectionFolder());
    }
    const QString file = ObsCollectionFile();
    const std::optional<ObsCollectionContents> contents =
        file.isEmpty() ? std::nullopt : ReadObsCollectionContents(file);
    if (!contents) {
        return {};
    }
    // A filter without a known source may be on any of them, so every filter name is offered.
    if (kind != NameKind::Filter || filterSource.isEmpty()) {
        return ObsNamesOfKind(*contents, kind);
    }
    QStringList names;
    for (const auto* list : {&contents->scenes, &contents->inputs}) {
        for (const ObsSource& onSource : *list) {
            // "mic" finds the source "Mic" too, so more than one source can match.
            if (SameTextIgnoringAsciiCase(ToView(onSource.name), ToView(filterSource))) {
                names << onSource.filters;
            }
        }
    }
    // If "Mic" has "Gain" and "Limiter" and "MIC" has "Gain", the offer is "Gain", "Limiter".
    names.removeDuplicates();
    return names;
}

// Depends on both the kind and the number of collections, so it must be called again after either
// changes.
void NameKindChoice::EnableChoices() {
    ComboBoxObsCollection->setEnabled(Kind() != NameKind::SceneCollection && ComboBoxObsCollection->count() > 0);
}
