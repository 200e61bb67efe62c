#pragma once

#include <QComboBox>
#include <QString>

// One profile: its display name and the full path of its manifest.json.
struct ProfileEntry {
    QString Text;
    QString Detail;
};

// The profile drop-down. Emptying and appending send no change notification and leave the selected
// index alone (a plain QComboBox would select its first item by itself); setting a new index sends
// one notification (currentIndexChanged) before the call returns.
class ProfileList : public QComboBox {
    Q_OBJECT
public:
    explicit ProfileList(QWidget* parent = nullptr);

    void Clear();
    void Append(const ProfileEntry& entry);
    int Count() const { return count(); }
    ProfileEntry Entry(int index) const;
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
};
