#include "ui/scene_collection_completer.h"

#include "core/locations.h"
#include "core/obs_scene_collections.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStringListModel>

SceneCollectionCompleter::SceneCollectionCompleter(QLineEdit* field)
    : QCompleter(field), names_(new QStringListModel(this)) {
    setModel(names_);
    setCompletionMode(QCompleter::PopupCompletion);
    setCaseSensitivity(Qt::CaseInsensitive);
    // Any part of the name finds it: collections often share a first word ("Stream - Games",
    // "Stream - Talk"), and the user may remember only the other.
    setFilterMode(Qt::MatchContains);
}

void SceneCollectionCompleter::Reload() {
    const QStringList names = ObsSceneCollectionNames(locations::ObsSceneCollectionFolder());
    // An unchanged list keeps the model as it is, and with it an open popup.
    if (names != names_->stringList()) {
        names_->setStringList(names);
    }
}

bool SceneCollectionCompleter::eventFilter(QObject* watched, QEvent* event) {
    // Focus coming back from the completer's own popup is no new visit to the field.
    if (watched == widget() && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        Reload();
    }
    return QCompleter::eventFilter(watched, event);
}
