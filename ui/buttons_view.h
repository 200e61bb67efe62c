#pragma once

#include "core/analysis/analysed_buttons.h"

#include <QTreeWidget>

// The list of the buttons that hold the chosen scene collection name, one row per button or
// multi-action step, sortable by every column. Sorting by a column keeps the profile, page and
// button order within equal values, and numbers sort as numbers ("Page 10" after "Page 9").
class ButtonsView : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { Profile, Page, Place, Action, Step, Title, ColumnCount };

    explicit ButtonsView(QWidget* parent = nullptr);

    // Shows these rows in place of those shown before, in the column order the user chose last.
    void Show(const ButtonRows& rows);
    void Empty();
};
