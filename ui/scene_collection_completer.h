#pragma once

#include <QCompleter>

class QLineEdit;
class QStringListModel;

// Offers the names of OBS Studio's scene collections while a name is typed; the field keeps any
// text the user types. The names are read again whenever the field gets focus (also when the user
// comes back to the window), so a collection made in OBS Studio meanwhile is offered without a
// restart, while typing itself reads nothing.
class SceneCollectionCompleter : public QCompleter {
    Q_OBJECT
public:
    // The field owns the completer; QLineEdit::setCompleter attaches it.
    explicit SceneCollectionCompleter(QLineEdit* field);

    // Reads the names from OBS Studio's folder for this user again.
    void Reload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringListModel* names_;
};
