#pragma once

#include <QComboBox>
#include <QString>

// One profile: its display name and the full path of its manifest.json.
struct ProfileEntry {
    QString Text;   // the profile's name, as its manifest gives it
    QString Detail; // the full path of its manifest.json
    QString Device; // the device model its manifest names; empty when it names none
    // What tells it apart from the other profiles listed under its name (ProfileList fills it in):
    // empty while no other is.
    QString Distinction;

    // How the window names the profile: its name, and where other profiles have the name too what
    // tells it apart, "bg codes (Stream Deck XL)".
    QString Shown() const;
};

// The profile drop-down. Emptying and appending send no change notification and leave the selected
// index alone (a plain QComboBox would select its first item by itself); setting a new index sends
// one notification (currentIndexChanged) before the call returns. Profiles of one name are shown
// with what tells them apart; each item's tooltip is its manifest's path.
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
