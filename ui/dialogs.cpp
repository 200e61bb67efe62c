/*
 * Shows the application's modal messages, Yes/No questions and folder picker with Qt's widgets.
 * Each call blocks until the user has answered, then returns the answer as a plain value. Both
 * questions run through YesNoBox, which accepts only a click on one of its buttons or a key that
 * triggers one.
 */
#include "ui/dialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A Yes/No question that only its two buttons can end: Escape and the frame's close button would
// otherwise count as No, an answer the user never gave.
class YesNoBox : public QMessageBox {
public:
    // CustomizeWindowHint with only the title hint gives a frame that has a caption but no close
    // button.
    YesNoBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent)
        : QMessageBox(icon, caption, text, QMessageBox::Yes | QMessageBox::No, parent,
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setDefaultButton(QMessageBox::Yes);
    }

    bool Ask() { return exec() == QMessageBox::Yes; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        // A close can still be requested without that button, for example by Alt+F4; with no
        // button clicked yet, it is refused.
        if (!clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

} // namespace

void QtDialogs::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, parent_);
    box.exec();
}

bool QtDialogs::Warn(const QString& text) {
    return YesNoBox(QMessageBox::Warning, "Warning", text, parent_).Ask();
}

bool QtDialogs::Confirm(const QString& text) {
    return YesNoBox(QMessageBox::Question, "Confirm", text, parent_).Ask();
}

std::optional<QString> QtDialogs::PickFolder(const QString& title, const QString& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(parent_, title, startFolder);
    // Cancelling gives an empty string, which becomes nullopt so that callers can tell it from a
    // chosen folder.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(folder);
}
