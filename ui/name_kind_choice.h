#pragma once

#include "core/name_kinds.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// What the names to rename are, and in which of OBS Studio's scene collections: two lines of label
// and choice. It keeps OBS Studio's collections offered, and reads from the chosen collection's file
// the names of the chosen kind that OBS has.
class NameKindChoice : public QWidget {
    Q_OBJECT
public:
    explicit NameKindChoice(QWidget* parent = nullptr);

    QLabel* LabelNameKind;            // "Rename:"
    QComboBox* ComboBoxNameKind;      // "Scene collection", "Scene", "Source or input", "Filter"
    QLabel* LabelObsCollection;       // "In OBS:"
    QComboBox* ComboBoxObsCollection; // OBS Studio's scene collections (each item's data: its file)
    QPushButton* ButtonObsFolder;     // "OBS folder…": where OBS Studio is, for a portable or any other install

    // The folder the user chose for OBS Studio (obs_folders::ObsStudioFolderFromPick takes it);
    // empty: where OBS Studio keeps its settings on this system.
    void SetChosenObsFolder(const QString& folder) { chosenObsFolder_ = folder; }
    // OBS Studio's configuration folder and its scene collection folder, as chosen or found.
    QString ObsStudioFolder() const;
    QString SceneCollectionFolder() const;

    NameKind Kind() const;
    // The name and the file of the OBS Studio collection chosen; empty while none is.
    QString ObsCollection() const;
    QString ObsCollectionFile() const;

    // Lists OBS Studio's scene collections again, keeping the one chosen where it is still there,
    // else choosing the one OBS Studio opens, else the only one, else none (the user picks). Sends
    // no obsCollectionChanged; gives whether the collection chosen is now another.
    bool FillObsCollections();

    // Why the names cannot be checked against OBS Studio now (no collection found, none chosen, its
    // file unreadable); the empty text while they can. The scene collection kind is checked by
    // Replace against every collection, not here: it has a line of its own.
    QString WhyNoCheck() const;
    // The names of the chosen kind that the chosen collection has, read now; nothing while the check
    // is off or the kind is the scene collection. Filters as the names list shows them: with their
    // source (ListedName::Text), and alone for buttons that name no source.
    std::optional<QStringList> ObsNames() const;
    // What the new name field offers as the user types: OBS Studio's collections, or the names of
    // the chosen kind in the chosen collection; for a filter on `filterSource`, that source's.
    QStringList NamesToOffer(const QString& filterSource) const;

    // The collection is a choice only for scenes, sources and filters, and only where there are any.
    void EnableChoices();

signals:
    void kindChanged();
    void obsCollectionChanged();
    void obsFolderAsked();

private:
    QString chosenObsFolder_;
};
