#pragma once

#include "core/obs_renames/found_renames.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What was renamed in OBS Studio, as Quorvel found it in OBS Studio's own files: one row per rename,
// old name to new name, its kind and collection, when Quorvel first saw it and the buttons still on
// the old name. Each row with buttons is checked to begin with: "Fix checked" changes them all in
// one run. Hidden while nothing was found and nothing needs saying.
class RenamesFound : public QWidget {
    Q_OBJECT
public:
    enum Column { Renamed, Kind, Collection, Seen, Buttons, ColumnCount };

    explicit RenamesFound(QWidget* parent = nullptr);

    QLabel* LabelRenames;          // "Renamed in OBS Studio: 4, 3 of them with buttons", and the notes
    QTreeWidget* ListViewRenames;  // the renames found
    QPushButton* ButtonFixRenames; // "Fix checked"

    // Shows these renames in place of those shown before, and the notes of the search (files that
    // could not be read, a record that could not be used).
    void Show(std::vector<FoundRename> renames, const QStringList& notes);
    const std::vector<FoundRename>& Shown() const { return renames_; }
    // The renames of the rows left checked, in the list's order.
    std::vector<FoundRename> Checked() const;

signals:
    // The user clicked the row of the rename at `index` of Shown(): its buttons are to be listed.
    void renameChosen(int index);
    // The user checked or unchecked a row.
    void checksChanged();
    void fixAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowHeading();
    // Every column in the list's width: each as wide as its texts where there is room, else all
    // narrowed alike, their texts elided (the whole text is each cell's tooltip).
    void FitColumns();

    std::vector<FoundRename> renames_;
    QStringList notes_;
};
