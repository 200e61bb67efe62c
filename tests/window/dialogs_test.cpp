// The real message boxes: captions, icons, buttons, and Yes/No boxes closable only by a button.
#include "ui/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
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

// Drives the real modal dialogs of QtDialogs from within their own event loops. A test first arms
// a callback through WhenBoxShows or WhenDialogShows, then makes the blocking call; the callback
// reads the open dialog into the test's locals and closes it by a click or key. The checks on
// those locals and on the returned answer mostly follow once the call is back. Arming has to come
// first, because nothing after the blocking call runs until the dialog is closed.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Set once before the tests, because plainMessage expects this name as the caption of a plain
    // message.
    void initTestCase() { QGuiApplication::setApplicationDisplayName("Quorvel - V 0.2"); }
    void plainMessage();
    void yesNoBoxes_data();
    void yesNoBoxes();
    void backupList_data();
    void backupList();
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
    QTest::addColumn<QString>("answer"); // "Yes", "No" or "Enter" (the preselected button)
    QTest::addColumn<bool>("expected");
    QTest::newRow("confirm Yes") << false << "Yes" << true;
    QTest::newRow("confirm No") << false << "No" << false;
    // Enter gives true because Yes is the preselected button, in the warning as in the
    // confirmation.
    QTest::newRow("confirm Enter") << false << "Enter" << true;
    QTest::newRow("warning Yes") << true << "Yes" << true;
    QTest::newRow("warning No") << true << "No" << false;
    QTest::newRow("warning Enter") << true << "Enter" << true;
}

void DialogsTest::yesNoBoxes() {
    QFETCH(bool, warning);
    QFETCH(QString, answer);
    QFETCH(bool, expected);

    QtDialogs dialogs(nullptr);
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool survivedEscape = false, survivedClose = false, yesIsDefault = false;
    QMessageBox::StandardButtons buttons;
    WhenBoxShows([&](QMessageBox* box) {
        caption = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        // Both sides are pointers to buttons of the same box, so this asks whether the default
        // button is the Yes button itself.
        yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        // The two ways of dismissing a box without an answer come first. The box must still be
        // visible after each, otherwise the answer below would have nothing left to act on.
        QTest::keyClick(box, Qt::Key_Escape);
        survivedEscape = box->isVisible();
        box->close();
        survivedClose = box->isVisible();
        if (answer == "Enter") {
            // The key goes to the box and not to a button, so the result shows which button Enter
            // triggers by default.
            QTest::keyClick(box, Qt::Key_Return);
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
    QVERIFY(survivedEscape);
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
    // Makes the first row one that cannot be restored; without it, row 0 would be the preselected
    // one.
    backups[0].incomplete = true;
    backups[1].name = "01.03.2024_14.05.07_2";
    backups[1].fileCount = 12;
    backups[1].profileNames = QStringList{"Alpha", "Beta"};
    backups[2].name = "01.03.2024_14.05.07";

    QStringList firstRow;
    WhenDialogShows([&](QWidget* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>("BackupList");
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 3);
        for (int column = 0; column < 3; ++column) {
            // Row 1 is read because it has both a file count and profile names: the three columns
            // give the name, "12" and the names joined as "Alpha, Beta".
            firstRow << list->topLevelItem(1)->text(column);
        }
        QCOMPARE(list->currentItem(), list->topLevelItem(1));
        for (int i = 0; i < moveDown; ++i) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        // The key goes to the list, which holds the focus in real use, so the dialog has to react
        // to keys arriving there.
        QTest::keyClick(list, key == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
    });
    QtDialogs dialogs(nullptr);
    QCOMPARE(dialogs.PickBackup("/profiles", backups), expected);
    QCOMPARE(firstRow, (QStringList{"01.03.2024_14.05.07_2", "12", "Alpha, Beta"}));
}

// The wait for another program shows what it waits for and a busy indicator, never a percentage of
// the time allowed; Cancel, pressed as a user does, ends the wait without what was waited for.
void DialogsTest::waitForAnotherProgram() {
    QtDialogs dialogs(nullptr);
    QString label, barText;
    bool busyIndicator = false;
    WhenDialogShows([&](QWidget* dialog) {
        label = dialog->findChild<QLabel*>()->text();
        const QProgressBar* bar = dialog->findChild<QProgressBar*>();
        // A QProgressBar whose minimum and maximum are both 0 shows movement instead of progress.
        busyIndicator = bar->minimum() == 0 && bar->maximum() == 0;
        barText = bar->text();
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // The condition never becomes true, so the false result comes from Cancel, long before the
    // time allowed runs out.
    QVERIFY(!dialogs.WaitFor("Waiting for the other program…", 60000, [] { return false; }));
    QCOMPARE(label, "Waiting for the other program…");
    QVERIFY(busyIndicator);
    QVERIFY2(!barText.contains('%'), qPrintable(barText));
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
