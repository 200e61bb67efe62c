/*
 * Fills the names list and reads it back by the text an item shows. Adding an item stores its
 * name, filter source and Streamlabs flag under roles of their own. The lookup and the tooltip
 * read those roles, so the shown text is never parsed.
 */
#include "ui/listed_names.h"

#include <QListWidget>
#include <QListWidgetItem>

namespace {

// Counted from Qt::UserRole, clear of the roles Qt keeps for text, icon and tooltip.
enum Role : int {
    kNameRole = Qt::UserRole,
    kFilterSourceRole,
    kStreamlabsIdRole,
};

} // namespace

void AddListedName(QListWidget& list, const ListedName& name) {
    auto* item = new QListWidgetItem(name.Text());
    item->setData(kNameRole, name.name);
    item->setData(kFilterSourceRole, name.filterSource);
    item->setData(kStreamlabsIdRole, name.streamlabsId);
    list.addItem(item);
    // The tip is built from the stored data of a row, so the item must have both first.
    item->setToolTip(ListedNameTip(list, list.row(item)));
}

// The first item with this exact text wins.
ListedName ListedNameShown(const QListWidget& list, const QString& text) {
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* item = list.item(i);
        if (item->text() == text) {
            return {item->data(kNameRole).toString(), item->data(kFilterSourceRole).toString(),
                    item->data(kStreamlabsIdRole).toBool()};
        }
    }
    return {text, {}, false};
}

QString ListedNameTip(const QListWidget& list, int row) {
    const QListWidgetItem* item = row >= 0 ? list.item(row) : nullptr;
    if (item == nullptr) {
        return {};
    }
    if (item->data(kStreamlabsIdRole).toBool()) {
        return QStringLiteral("Streamlabs' id of a scene collection, held by Streamlabs buttons: no OBS Studio name");
    }
    if (const QString source = item->data(kFilterSourceRole).toString(); !source.isEmpty()) {
        return QStringLiteral("The filter \"%1\" of the source \"%2\"").arg(item->data(kNameRole).toString(), source);
    }
    return {};
}
