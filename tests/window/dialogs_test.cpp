// The real message boxes: captions, icons, buttons, and Yes/No boxes answered by a button or its key.
#include "ui/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// Runs `act` on the modal dialog once it is up.
void PollForDialog(const std::function<void(QWidget*)>& act) {
    // The active modal widget can exist before it is visible, and input sent to it then would not
    // act as on a shown dialog, so both are checked and the poll tries again after 10 ms. The
    // retry captures its own copy of act, since the caller's copy is gone by the time the timer
    // fires.
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) {
        QTimer::singleShot(10, [act] { PollForDialog(act); });
        return;
    }
    act(dialog);
}

// Call this before the blocking call that opens the dialog. The timer cannot fire here; it waits
// for an event loop, which the modal dialog itself runs while the test function is held up. Locals
// captured by reference in act must therefore outlive that blocking call.
void WhenDialogShows(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act = std::move(act)] { PollForDialog(act); });
}

// The same for a message box, handed over as it stands.
void WhenBoxShows(std::function<void(QMessageBox*)> act) {
    // The cast gives null for a dialog that is no message box, so use this only around calls that
    // open one.
    WhenDialogShows([act = std::move(act)](QWidget* dialog) { act(qobject_cast<QMessageBox*>(dialog)); });
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setApplicationDisplayName("Quorvel - V 0.2"); }
    void plainMessage();
    void yesNoBoxes_data();
    void yesNoBoxes();
    void backupList_data();
    void backupList();
    void waitForAnotherProgram_data();
    void waitForAnotherProgram();
};

void DialogsTest::plainMessage() {
    QtDialogs dialogs(nullptr);
    QString caption, text;
    // Starts at a value the test does not expect, so NoIcon below can only have come from the box.
    QMessageBox::Icon icon = QMessageBox::Critical;
    int buttons = 0;
    WhenBoxShows([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        // Ends the modal loop; ShowMessage returns only after the box is closed.
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.ShowMessage("Invalid class typecast");
    QCOMPARE(caption, QString("Quorvel - V 0.2"));
    QCOMPARE(text, QString("Invalid class typecast"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, 1);
}

void DialogsTest::yesNoBoxes_data() {
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QString>("answer"); // "Yes" or "No" clicked, or a key: "Enter" (the preselected button), "Escape"
    QTest::addColumn<bool>("expected");
    for (const bool warning : {false, true}) {
        const char* box = warning ? "warning" : "confirm";
        QTest::addRow("%s Yes", box) << warning << "Yes" << true;
        QTest::addRow("%s No", box) << warning << "No" << false;
        QTest::addRow("%s Enter", box) << warning << "Enter" << true;
        QTest::addRow("%s Escape", box) << warning << "Escape" << false;
    }
}

void DialogsTest::yesNoBoxes() {
    QFETCH(bool, warning);
    QFETCH(QString, answer);
    QFETCH(bool, expected);

    QtDialogs dialogs(nullptr);
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool survivedRepeats = false, survivedClose = false, yesIsDefault = false;
    QMessageBox::StandardButtons buttons;
    WhenBoxShows([&](QMessageBox* box) {
        caption = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        // The repeats of an Enter held down since before the box opened answer nothing, on the
        // focused button or on the box.
        for (QWidget* target : {static_cast<QWidget*>(box->defaultButton()), static_cast<QWidget*>(box)}) {
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(target, &repeat);
            }
        }
        survivedRepeats = box->isVisible();
        // The frame's close button gives no answer.
        box->close();
        survivedClose = box->isVisible();
        if (answer == "Enter" || answer == "Escape") {
            QTest::keyClick(box, answer == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        } else {
            box->button(answer == "Yes" ? QMessageBox::Yes : QMessageBox::No)->click();
        }
    });
    const bool result = warning ? dialogs.Warn("text") : dialogs.Confirm("text");

    QCOMPARE(result, expected);
    QCOMPARE(caption, warning ? QString("Warning") : QString("Confirm"));
    QCOMPARE(icon, warning ? QMessageBox::Warning : QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(yesIsDefault);
    QVERIFY(survivedRepeats);
    QVERIFY(survivedClose);
}

// The list shows the rows in the order given, the first restorable one preselected; Enter takes the
// current row, Escape takes none.
void DialogsTest::backupList_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("moveDown");
    QTest::addColumn<std::optional<std::size_t>>("expected");
    // Row 0 is incomplete, so the preselection falls on index 1.
    QTest::newRow("Enter takes the preselected") << "Enter" << 0 << std::optional<std::size_t>(1);
    // One step down from the preselected row 1 gives index 2.
    QTest::newRow("Enter after a move") << "Enter" << 1 << std::optional<std::size_t>(2);
    // An empty optional stands for no choice, which keeps it apart from index 0.
    QTest::newRow("Escape") << "Escape" << 0 << std::optional<std::size_t>();
}

void DialogsTest::backupList() {
    QFETCH(QString, key);
    QFETCH(int, moveDown);
    QFETCH(std::optional<std::size_t>, expected);

    std::vector<BackupInfo> backups(3);
    backups[0].name = "02.03.2024_08.00.00";
    backups[0].incomplete = true;
    backups[1].name = "01.03.2024_14.05.07_2";
    backups[1].fileCount = 12;
    backups[1].profileNames = QStringList{"Alpha", "Beta"};
    backups[2].name = "01.03.2024_14.05.07";

    QStringList firstRow;
    QString sentence;
    bool listHasFocus = false;
    WhenDialogShows([&](QWidget* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>("BackupList");
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 3);
        for (int column = 0; column < 3; ++column) {
            firstRow << list->topLevelItem(1)->text(column);
        }
        QCOMPARE(list->currentItem(), list->topLevelItem(1));
        // The keyboard starts on the list (the keys still go to it should it not, to end the dialog).
        listHasFocus = QTest::qWaitForWindowActive(dialog) && QApplication::focusWidget() == list;
        sentence = list->topLevelItem(1)->data(0, Qt::AccessibleTextRole).toString();
        for (int i = 0; i < moveDown; ++i) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        QTest::keyClick(list, key == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
    });
    QtDialogs dialogs(nullptr);
    QCOMPARE(dialogs.PickBackup("/profiles", backups), expected);
    QCOMPARE(firstRow, (QStringList{"01.03.2024_14.05.07_2", "12", "Alpha, Beta"}));
    QVERIFY(listHasFocus);
    // A screen reader reads the row as one sentence.
    QCOMPARE(sentence, "01.03.2024_14.05.07_2, 12 files, profiles Alpha, Beta");
}

// The wait for another program shows what it waits for and a busy indicator, never a percentage of
// the time allowed; Cancel ends the wait without what was waited for, pressed with the mouse, with
// Enter or Space where it has the focus, or by Escape.
void DialogsTest::waitForAnotherProgram_data() {
    QTest::addColumn<QString>("press");
    QTest::newRow("click on Cancel") << "click";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Space") << "Space";
    QTest::newRow("Escape") << "Escape";
}

void DialogsTest::waitForAnotherProgram() {
    QFETCH(QString, press);
    QtDialogs dialogs(nullptr);
    QString label, barText;
    bool busyIndicator = false, cancelHasFocus = false;
    WhenDialogShows([&](QWidget* dialog) {
        label = dialog->findChild<QLabel*>()->text();
        const QProgressBar* bar = dialog->findChild<QProgressBar*>();
        busyIndicator = bar->minimum() == 0 && bar->maximum() == 0;
        barText = bar->text();
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        cancelHasFocus = QTest::qWaitForWindowActive(dialog) && QApplication::focusWidget() == cancel;
        if (press == "click") {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            const Qt::Key key = press == "Enter" ? Qt::Key_Return : press == "Space" ? Qt::Key_Space : Qt::Key_Escape;
            QTest::keyClick(cancel, key);
        }
    });
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!dialogs.WaitFor("Waiting for the other program…", 60000, [] { return false; }));
    QVERIFY(waited.elapsed() < 30000);
    QCOMPARE(label, "Waiting for the other program…");
    QVERIFY(busyIndicator);
    QVERIFY(cancelHasFocus);
    QVERIFY2(!barText.contains('%'), qPrintable(barText));
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
