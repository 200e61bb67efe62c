/*
 * Asks the user questions and shows messages in modal dialogs, and hands the answers back as plain
 * values. The Yes/No questions share YesNoBox, whose Ask has to be the call that runs the box,
 * since it installs the key filters first. PickBackup answers with a position in the caller's
 * vector, and WaitFor polls a condition from its own event loop while a cancellable progress
 * dialog is up.
 */
#include "ui/qt_dialogs.h"

#include "ui/accessibility.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Qt tells the main Return key from the Enter key of the numeric keypad; both count here.
bool IsEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// A Yes/No question. Escape answers No, as the No button does; the frame's close button is refused,
// since the user would have given no answer. A held Enter answers nothing: the key that opened the
// question (Enter on "Replace") may still be down, and its repeats would otherwise press Yes.
class YesNoBox : public QMessageBox {
public:
    // CustomizeWindowHint drops the default title bar hints, so only the title is asked for and no
    // close button. closeEvent still has to refuse close requests that come another way.
    YesNoBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent)
        : QMessageBox(icon, caption, text, QMessageBox::Yes | QMessageBox::No, parent,
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setDefaultButton(QMessageBox::Yes);
        setEscapeButton(QMessageBox::No);
    }

    bool Ask() {
        // The buttons, and a check box set since, have the focus in turn.
        for (QAbstractButton* control : findChildren<QAbstractButton*>()) {
            // A key press reaches the focused button before the box, so keyPressEvent alone would
            // come too late to stop a repeat. The filters are installed here and not in the
            // constructor because ConfirmWithAlways adds its check box after construction.
            control->installEventFilter(this);
        }
        return exec() == QMessageBox::Yes;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (IsEnter(*key) && key->isAutoRepeat()) {
                // True ends the event here, so the button never sees the repeat. A first, fresh
                // press of Enter passes through and works as usual.
                return true;
            }
        }
        return QMessageBox::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (IsEnter(*event) && event->isAutoRepeat()) {
            // Covers repeats that arrive at the box itself; accepting them keeps them from
            // travelling on to the parent.
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        // clickedButton() is null until a button has been used, so a close request before an
        // answer leaves the question open.
        if (!clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

// A backup as a screen reader reads its row: "01.03.2024_14.05.07, 12 files, profiles Alpha, Beta".
QString BackupRowSentence(const BackupInfo& backup, const QStringList& texts) {
    // A negative count stands for files that could not be read: -1 gives "files unreadable", 1
    // gives "1 file", 12 gives the text of the Files column and " files". `texts` must hold the
    // texts of all three columns, in column order.
    const QString files = backup.fileCount < 0    ? QStringLiteral("files unreadable")
                          : backup.fileCount == 1 ? QStringLiteral("1 file")
                                                  : texts[1] + QStringLiteral(" files");
    const QString profiles =
        backup.profileNames.isEmpty() ? QStringLiteral("no profile") : QStringLiteral("profiles ") + texts[2];
    return texts[0] + QStringLiteral(", ") + files + QStringLiteral(", ") + profiles;
}

} // namespace

void QtDialogs::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, parent_);
    box.exec();
}

bool QtDialogs::Warn(const QString& text) {
    return YesNoBox(QMessageBox::Warning, QStringLiteral("Warning"), text, parent_).Ask();
}

bool QtDialogs::Confirm(const QString& text) {
    return YesNoBox(QMessageBox::Question, QStringLiteral("Confirm"), text, parent_).Ask();
}

std::optional<QString> QtDialogs::PickFolder(const QString& title, const QString& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(parent_, title, startFolder);
    // An empty path is how Qt reports that the user cancelled. Qt's paths use forward slashes,
    // hence the conversion below for what is returned.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(folder);
}

// Returns the index in `backups` of the row chosen, or nothing when the user cancels or there is
// no row. Rows are added in the vector's order and the list is never sorted, which is what makes a
// row's position valid as that index; sorting the list would break this. The index may be that of
// an incomplete backup, so the caller has to check for it.
std::optional<std::size_t> QtDialogs::PickBackup(const QString& profileFolder, const std::vector<BackupInfo>& backups) {
    QDialog dialog(parent_);
    dialog.setObjectName("RestoreBackupDialog");
    dialog.setWindowTitle(QStringLiteral("Restore backup"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("Backups of %1, newest first:").arg(profileFolder), &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);

    auto* list = new QTreeWidget(&dialog);
    list->setObjectName("BackupList");
    // A list takes no name from the label above it.
    list->setAccessibleName(label->text());
    list->setAccessibleDescription(
        QStringLiteral("Enter restores the backup chosen, once you confirm; Escape closes the list"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Made"), QStringLiteral("Files"), QStringLiteral("Profiles")});
    QTreeWidgetItem* preselected = nullptr;
    for (const BackupInfo& backup : backups) {
        const QStringList texts = BackupRowTexts(backup);
        auto* row = new QTreeWidgetItem(list, texts);
        row->setData(0, Qt::AccessibleTextRole, BackupRowSentence(backup, texts));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setToolTip(0, backup.folder);
        if (backup.incomplete) {
            // Still listed, so the user sees it exists; choosing it says why it cannot be restored.
            for (int column = 0; column < row->columnCount(); ++column) {
                // Only the colour changes: the row keeps its flags and can still be selected and
                // accepted.
                row->setForeground(column, list->palette().brush(QPalette::Disabled, QPalette::Text));
            }
        } else if (!preselected) {
            preselected = row;
        }
    }
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The first complete backup is preselected: if row 0 is incomplete and row 1 is not, the list
    // starts on row 1. With only incomplete ones it starts on row 0, and with no backups
    // topLevelItem(0) is null and nothing is current.
    list->setCurrentItem(preselected ? preselected : list->topLevelItem(0));
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QPushButton* restore = buttons->addButton(QStringLiteral("&Restore…"), QDialogButtonBox::AcceptRole);
    restore->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(640, 320);
    // The keyboard starts on the list, on the backup chosen: Enter takes it, Escape none.
    TellItemUnderCursorOnFocus(*list);
    list->setFocus();

    // Restore can be pressed with an empty list too, so being accepted does not yet mean that a
    // row is chosen.
    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(list->indexOfTopLevelItem(list->currentItem()));
}

Dialogs::Answer QtDialogs::ConfirmWithAlways(const QString& text) {
    YesNoBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, parent_);
    auto* always = new QCheckBox(QStringLiteral("&Always"), &box);
    always->setToolTip(QStringLiteral("Give this answer without asking again until Quorvel is closed"));
    // Set before Ask, so that the key filter covers the check box as well. The box owns it, so its
    // state is read while `box` is still alive.
    box.setCheckBox(always);
    const bool yes = box.Ask();
    // The check box counts with either answer: No with Always checked returns {false, true}.
    return {yes, always->isChecked()};
}

// Returns true only when done() has said so; cancelling and running out of time both return false.
// done() runs on this thread, about every 100 ms, so a slow one freezes the dialog. The first
// call, before a dialog exists, spares the user a flash of it when there is nothing to wait for.
bool QtDialogs::WaitFor(const QString& text, int timeoutMs, const std::function<bool()>& done) {
    if (done()) {
        return true;
    }
    // A busy indicator beside the text: how long the other program takes is not known. Cancel ends
    // the wait, not what is waited for.
    QProgressDialog progress(text, QStringLiteral("Cancel"), 0, 0, parent_);
    progress.setWindowTitle(QGuiApplication::applicationDisplayName());
    progress.setWindowModality(Qt::WindowModal);
    // Without this the dialog would hold back for Qt's default delay before it appears.
    progress.setMinimumDuration(0);
    // Auto close and auto reset act when the value reaches the maximum, and here the maximum is 0,
    // the value set below.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    bool ended = false;
    QTimer poll;
    // The condition is tested before the time, so a success on the last tick still counts. With a
    // timeout of 250 the ticks at about 100 and 200 go on and the one at about 300 gives up: the
    // wait can overrun by a tick. The captured locals all outlive loop.exec().
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            ended = true;
            loop.quit();
        } else if (elapsed.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    // Leaves `ended` false, so cancelling reads the same as a timeout.
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    poll.start(100);
    loop.exec();
    return ended;
}
