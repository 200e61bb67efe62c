// The activity log: the line's form, the Logging gate, the order of its steps, the view.
#include "form_under_test.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// Tests the activity log of the form through its Logme method, comparing the lines in the view
// with those sent to a recorded debug output. Each test builds its own FormUnderTest, so checkbox
// state and logged lines never carry over. The form's clock can be set, which makes the expected
// figures exact; this helper supplies such times on one fixed date. CheckBox2 must be checked
// before a line is logged, and queued calls reveal whether logging pumps events.
QDateTime At(int h, int m, int s, int ms) {
    return QDateTime(QDate(2024, 3, 1), QTime(h, m, s, ms));
}

} // namespace

class LogTest : public QObject {
    Q_OBJECT

private slots:
    void lineForm_data();
    void lineForm();
    void nothingWhileLoggingOff();
    void pumpsEventsBeforeDebugOutput();
    void linesKeptWhileHidden();
    void caretAtStartOfLastLine();
};

void LogTest::lineForm_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // The figure is the milliseconds since the last full hour: 5 * 60000 + 7 * 1000 + 42 = 307042.
    // Eight spaces separate it from the message.
    QTest::newRow("14:05:07.042") << At(14, 5, 7, 42) << "Analyzing"
                                  << "307042        Analyzing";
    QTest::newRow("full hour") << At(14, 0, 0, 0) << "x"
                               << "0        x";
    QTest::newRow("last instant of the hour") << At(14, 59, 59, 999) << "x"
                                              << "3599999        x";
    // The hour is left out of the figure, so 03:05:07.042 gives the same 307042 as 14:05:07.042.
    QTest::newRow("other hour, same figure") << At(3, 5, 7, 42) << "x"
                                             << "307042        x";
    QTest::newRow("empty message") << At(14, 5, 7, 42) << ""
                                   << "307042        ";
    // Nine spaces follow the figure: the separator's eight and the message's own one.
    QTest::newRow("spacer") << At(14, 5, 7, 42) << " "
                            << "307042         ";
    QTest::newRow("message kept as it is") << At(14, 0, 1, 5) << "  a\tb  "
                                           << "1005          a\tb  ";
}

void LogTest::lineForm() {
    QFETCH(QDateTime, now);
    QFETCH(QString, message);
    QFETCH(QString, expected);

    FormUnderTest form;
    form->CheckBox2->setChecked(true);
    // An earlier line shows that the next one is added on its own line and takes the clock's time
    // at its own call.
    form->Logme("earlier");
    form.clock->now = now;
    form->Logme(message);

    QCOMPARE(form.LogLines().size(), 2);
    QCOMPARE(form.LogLines().last(), expected);
    QCOMPARE(form.debugOutput->lines, form.LogLines());
}

void LogTest::nothingWhileLoggingOff() {
    FormUnderTest form;
    form->CheckBox2->setChecked(true);
    form->Logme("kept");
    form->CheckBox2->setChecked(false);
    form->CheckBox1->setChecked(true); // verbose alone logs nothing either

    bool pumped = false;
    // Queued before the call, so any event processing inside Logme would run it and set the flag.
    QMetaObject::invokeMethod(
        form.form.get(), [&] { pumped = true; }, Qt::QueuedConnection);
    form->Logme("dropped");
    QCOMPARE(form.debugOutput->lines.size(), 1);
    QVERIFY(!pumped);
    QCOMPARE(form.LogLines().size(), 1);
    // The form is never shown here, so isVisible() would be false whatever the checkbox did;
    // isHidden() tests the view's own state.
    QVERIFY(form->Logmemo->isHidden());

    // A line dropped while off does not turn up later.
    form->CheckBox2->setChecked(true);
    QCoreApplication::processEvents();
    QCOMPARE(form.LogLines().size(), 1);
    QVERIFY(form.LogLines().first().endsWith("kept"));
}

// A handler that logs while a line pumps events: the view keeps call order, the debugger output
// gets the inner line first, since it is sent after the pump.
void LogTest::pumpsEventsBeforeDebugOutput() {
    FormUnderTest form;
    form->CheckBox2->setChecked(true);
    bool pumped = false;
    // A queued call waits for event processing, and this test does none itself, so only a pump
    // inside Logme can run it before the check.
    QMetaObject::invokeMethod(
        form.form.get(),
        [&] {
            pumped = true;
            form->Logme("inner");
        },
        Qt::QueuedConnection);
    form->Logme("outer");
    QVERIFY(pumped);

    const QStringList view = form.LogLines();
    QCOMPARE(view.size(), 2);
    QVERIFY(view[0].endsWith("        outer"));
    QVERIFY(view[1].endsWith("        inner"));
    QCOMPARE(form.debugOutput->lines, (QStringList{view[1], view[0]}));
}

void LogTest::linesKeptWhileHidden() {
    FormUnderTest form;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    QVERIFY(form->Logmemo->isVisible());
    form->Logme("one");
    form->Logme("two");

    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    QVERIFY(!form->Logmemo->isVisible());
    form->Logme("while off");
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    QVERIFY(form->Logmemo->isVisible());
    form->Logme("three");

    QStringList messages;
    for (const QString& line : form.LogLines()) {
        // Takes all that follows the first separator, so "0        one" gives "one" and the time
        // doesn't matter.
        messages << line.section("        ", 1);
    }
    QCOMPARE(messages, (QStringList{"one", "two", "three"}));
}

void LogTest::caretAtStartOfLastLine() {
    FormUnderTest form;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    form->CheckBox2->setChecked(true);
    const QString wide(400, u'w');
    for (int i = 0; i < 300; ++i) {
        // Even lines are short numbers and odd ones 400 characters wide, so the view has to cope
        // with overflow both ways.
        form->Logme(i % 2 ? wide : QString::number(i));
    }
    form->Logme("last " + wide);

    QPlainTextEdit* view = form->Logmemo;
    const QTextCursor caret = view->textCursor();
    QCOMPARE(view->document()->blockCount(), 301);
    // Block numbers start at 0: 300 lines from the loop and one more make 301 blocks, the last
    // being 300.
    QCOMPARE(caret.blockNumber(), 300);
    QCOMPARE(caret.positionInBlock(), 0);
    QVERIFY(!caret.hasSelection());
    // The new line is in sight from its start.
    QVERIFY(view->viewport()->rect().contains(view->cursorRect()));
    // A caret left at the end of the wide last line could have scrolled the view sideways.
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QVERIFY(view->verticalScrollBar()->value() > 0);
}

QTEST_MAIN(LogTest)
#include "log_test.moc"
