#include "ui/profile_list.h"

#include <QSignalBlocker>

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
    if (currentIndex() != before) {
        setCurrentIndex(before);
    }
}

ProfileEntry ProfileList::Entry(int index) const {
    return {itemText(index), itemData(index).toString()};
}

void ProfileList::SetItemIndex(int index) {
    setCurrentIndex(index);
}
