#pragma once

#include <QCompleter>
#include <QStringList>
#include <functional>

class QLineEdit;
class QStringListModel;

// Offers the names OBS Studio has while a new name is typed (its scene collections, or the scenes,
// sources or filters of one collection); the field keeps any text the user types. The names are
// read again whenever the field gets focus (also when the user comes back to the window), so a
// name made in OBS Studio meanwhile is offered without a restart, while typing itself reads nothing.
class ObsNameCompleter : public QCompleter {
    Q_OBJECT
public:
    // The field owns the completer; QLineEdit::setCompleter attaches it. `names` reads the names to
    // offer at that moment.
    ObsNameCompleter(QLineEdit* field, std::function<QStringList()> names);

    // Reads the names again.
    void Reload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<QStringList()> read_;
    QStringListModel* names_;
};
