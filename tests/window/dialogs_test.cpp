// The real message boxes: captions, icons, buttons, and Yes/No boxes closable only by a button.
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs `act` on the modal box once it is up; the box is handed over as it stands.
void PollForBox(const std::function<void(QMessageBox*)>& act) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        QTimer::singleShot(10, [act] { PollForBox(act); });
        return;
    }
    act(box);
}

void WhenBoxShows(std::function<void(QMessageBox*)> act) {
    QTimer::singleShot(0, [act = std::move(act)] { PollForBox(act); });
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setApplicationDisplayName("Quorvel - V 0.2"); }
    void plainMessage();
    void yesNoBoxes_data();
    void yesNoBoxes();
};

void DialogsTest::plainMessage() {
    QtDialogs dialogs(nullptr);
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    int buttons = 0;
    WhenBoxShows([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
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
        yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        QTest::keyClick(box, Qt::Key_Escape);
        survivedEscape = box->isVisible();
        box->close();
        survivedClose = box->isVisible();
        if (answer == "Enter") {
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

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
