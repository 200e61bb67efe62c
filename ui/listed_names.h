#pragma once

#include "core/analysis/analysed_buttons.h"

#include <QString>

class QListWidget;

// The names list's items: each shows ListedName::Text() and keeps the name it stands for, so that a
// filter is renamed on its own source and a Streamlabs id stays marked as one.

void AddListedName(QListWidget& list, const ListedName& name);

// The name whose item shows `text`; where no item does (the list emptied, a text set by other means),
// the text itself as a name.
ListedName ListedNameShown(const QListWidget& list, const QString& text);

// What an item says of itself in its tooltip beyond its text (empty: nothing).
QString ListedNameTip(const QListWidget& list, int row);
