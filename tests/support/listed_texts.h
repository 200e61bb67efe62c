#pragma once

#include "core/analysis/analysed_buttons.h"

#include <QStringList>
#include <vector>

// The names list's texts of `names`: "Compressor on Mic" for a filter on its source.
inline QStringList ListedTexts(const std::vector<ListedName>& names) {
    QStringList texts;
    for (const ListedName& name : names) {
        texts << name.Text();
    }
    return texts;
}
