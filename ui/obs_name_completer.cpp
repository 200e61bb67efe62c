#include "ui/obs_name_completer.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <utility>

ObsNameCompleter::ObsNameCompleter(QLineEdit* field, std::function<QStringList()> names)
    : QCompleter(field), read_(std::move(names)), names_(new QStringListModel(this)) {
    setModel(names_);
    setCompletionMode(QCompleter::PopupCompletion);
    setCaseSensitivity(Qt::CaseInsensitive);
    // Any part of the name finds it: names often share a first word ("Stream - Games",
    // "Stream - Talk"), and the user may remember only the other.
    setFilterMode(Qt::MatchContains);
}

void ObsNameCompleter::Reload() {
    const QStringList names = read_();
    // An unchanged list keeps the model as it is, and with it an open popup.
    if (names != names_->stringList()) {
        names_->setStringList(names);
    }
}

bool ObsNameCompleter::eventFilter(QObject* watched, QEvent* event) {
    // Focus coming back from the completer's own popup is no new visit to the field.
    if (watched == widget() && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        Reload();
    }
    return QCompleter::eventFilter(watched, event);
}
