#pragma once

#include "core/analysis/analysed_buttons.h"

#include <QTreeWidget>
#include <array>
#include <optional>

class QFontMetrics;
class QKeyEvent;
class QResizeEvent;

// What a name or a row says when OBS Studio's chosen collection lacks its name.
inline const QString kObsLacksNameTip = QStringLiteral("OBS doesn't have this name in the chosen collection");

// The list of the buttons that hold the chosen name, one row per button or multi-action step,
// sortable by every column. Sorting by a column keeps the profile, page and button order within
// equal values, and numbers sort as numbers ("Page 10" after "Page 9"). Every row has a check box,
// on when the row is shown: Replace changes the rows left checked. Every column shown fits in the
// view's width, now and as the view resizes: texts too long for their column are elided, and each
// cell's tooltip holds its whole text. A screen reader reads a row as one sentence of its columns.
class ButtonsView : public QTreeWidget {
    Q_OBJECT
public:
    // "Chosen" holds the check box; "Obs" says whether OBS Studio has the name, while that is checked.
    // "Key" and "Collection" (the setting that holds the name, and the OBS collection the button's
    // settings name) only for scenes, sources and filters.
    enum Column { Chosen, Obs, Profile, Page, Place, Action, Step, Key, Collection, Title, ColumnCount };

    explicit ButtonsView(QWidget* parent = nullptr);

    // The Step column's cells hold their place's shorter forms (ButtonRow::shorterSteps) under this role.
    static constexpr int kShorterStepsRole = Qt::UserRole + 1;
    // What a step's cell shows in `room` pixels of text: its whole place where it fits, else the
    // longest of its shorter forms that fits, else the shortest elided at its start.
    static QString FittingStep(const QString& whole, const QStringList& shorter, const QFontMetrics& metrics, int room);
    // The step's place as the row's cell shows it at the column's width now.
    QString ShownStep(const QTreeWidgetItem* item) const;

    // Shows these rows in place of those shown before, each one checked, in the column order the
    // user chose last.
    void Show(const ButtonRows& rows);
    void Empty();

    // The rows shown that are checked, in the order Show got them, with their buttons, other pairs
    // and profiles counted as for the rows Show got.
    ButtonRows CheckedRows() const;

    // Whether OBS Studio's chosen collection lacks the name the rows hold: the "OBS" column says so
    // on every row, now and for the rows shown later, until this is called again. Nothing hides the
    // column: the check of names is off.
    void MarkObsLacksName(std::optional<bool> lacks);

    // The rows Show got last, all of them, checked or not.
    const ButtonRows& ShownRows() const { return shown_; }

    // The profile column, shown where the analysis covered more than one profile.
    void ShowProfileColumn(bool shown);
    // The check boxes, shown while the rows are what Replace changes; hidden while they only show
    // the buttons of a rename found in OBS Studio, which its own row checks.
    void ShowChecks(bool shown);

    // Tells `news` to a screen reader while a row has the focus: it becomes the focused cell's
    // description, and its change is told for the object with the focus, which screen readers read
    // out. The cell keeps the news until the focus moves on, so that moving through the rows does
    // not repeat it.
    void Announce(const QString& news);
    // The news the cell holds: empty but for the cell that had the focus when Announce told it.
    QString NewsOf(const QTreeWidgetItem* item, int column) const;

signals:
    // The user checked or unchecked rows: once per click or key, however many rows it changed.
    void checksChanged();

protected:
    // Space checks or unchecks the selected rows, the current one among them, as the current one
    // was not; a row that is current but not selected alone.
    void keyPressEvent(QKeyEvent* event) override;
    // The viewport's new size: the columns are fitted to its width again.
    void resizeEvent(QResizeEvent* event) override;
    // A cell's news goes once another cell has the focus.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // The focused cell's number among the list's accessible children; -1 while no screen reader
    // listens or the focus is elsewhere.
    int FocusedCellChild() const;
    // Tells a screen reader that the focused row was checked or unchecked, which Qt does not.
    void TellCheckOfFocusedRow();
    void ShowObsMark(QTreeWidgetItem* item) const;
    // How wide each column would be to show its header and its cells whole, measured again after the
    // rows, the marks or the columns shown change; then the columns are fitted to the width.
    void MeasureColumns();
    void FitColumns();

    ButtonRows shown_;
    std::optional<bool> obsLacksName_;
    QString news_;
    QPersistentModelIndex newsCell_;
    std::array<int, ColumnCount> wholeWidth_{};
    bool fitting_ = false;
};
