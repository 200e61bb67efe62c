#include "ui/profile_list.h"

#include "core/profile_discovery.h"

#include <QSignalBlocker>
#include <vector>

namespace {

// Where each item keeps its entry; the item's text is the entry as shown.
constexpr int kDetailRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kDeviceRole = Qt::UserRole + 2;
constexpr int kDistinctionRole = Qt::UserRole + 3;

} // namespace

QString ProfileEntry::Shown() const {
    return Distinction.isEmpty() ? Text : Text + QStringLiteral(" (") + Distinction + u')';
}

ProfileList::ProfileList(QWidget* parent) : QComboBox(parent) {}

void ProfileList::Clear() {
    const QSignalBlocker quiet(this);
    clear();
}

void ProfileList::Append(const ProfileEntry& entry) {
    // QComboBox selects the first item inserted into an empty list by itself; the profile list keeps
    // its index until someone sets it.
    const int before = currentIndex();
    const QSignalBlocker quiet(this);
    addItem(entry.Text, entry.Detail);
    const int added = count() - 1;
    setItemData(added, entry.Text, kNameRole);
    setItemData(added, entry.Device, kDeviceRole);
    setItemData(added, entry.Detail, Qt::ToolTipRole);
    if (currentIndex() != before) {
        setCurrentIndex(before);
    }
    // The profiles of this name, this one among them, each with what tells it from the others.
    std::vector<int> named;
    std::vector<ListedProfile> listed;
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, kNameRole).toString() == entry.Text) {
            named.push_back(i);
            listed.push_back({entry.Text, itemData(i, kDeviceRole).toString(), itemData(i, kDetailRole).toString()});
        }
    }
    const std::vector<QString> distinctions = ProfileDistinctions(listed);
    for (std::size_t n = 0; n < named.size(); ++n) {
        setItemData(named[n], distinctions[n], kDistinctionRole);
        setItemText(named[n], Entry(named[n]).Shown());
    }
}

ProfileEntry ProfileList::Entry(int index) const {
    return {itemData(index, kNameRole).toString(), itemData(index, kDetailRole).toString(),
            itemData(index, kDeviceRole).toString(), itemData(index, kDistinctionRole).toString()};
}

void ProfileList::SetItemIndex(int index) {
    setCurrentIndex(index);
}
