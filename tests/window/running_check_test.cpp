// Start-up refuses to run while a process of the Stream Deck application's name runs.
#include "form_under_test.h"

#include "core/locations.h"
#include "fake_stream_deck.h"
#include "user_home.h"

#include <QCheckBox>
#include <QListWidget>

class RunningCheckTest : public QObject {
    Q_OBJECT

private slots:
    void refusesToStartWhileStreamDeckRuns_data();
    void refusesToStartWhileStreamDeckRuns();
};

// Upper and lower case are both tried, so a case-sensitive comparison of process names would fail
// at least one row.
void RunningCheckTest::refusesToStartWhileStreamDeckRuns_data() {
    QTest::addColumn<QString>("processName");
    const QString name = WatchedStreamDeckExeName();
    QTest::newRow("same case") << name;
    QTest::newRow("lower case") << name.toLower();
    QTest::newRow("upper case") << name.toUpper();
}

void RunningCheckTest::refusesToStartWhileStreamDeckRuns() {
    QFETCH(QString, processName);

    // A profile in the default folder, which must not be discovered.
    TestUserHome home;
    QVERIFY(test_support::WriteBytes(locations::DefaultProfileFolder() + "/P.sdProfile/manifest.json",
                                     R"({"name":"Never"})"));

    FakeStreamDeck streamDeck(processName);
    if (!streamDeck.Running()) {
        QSKIP("no waiting program to run under the Stream Deck's name");
    }

    FormUnderTest form;
    form->CheckBox2->setChecked(true); // to see what start-up logs
    form.dialogs->answers = {false};   // No: Quorvel does not ask the application to quit
    form->FormCreate();

    QVERIFY(form->TerminateRequested());
    QCOMPARE(form.dialogs->shown.size(), std::size_t{2});
    QCOMPARE(form.dialogs->shown[0].kind, TestDialogs::Shown::Confirmation);
    QVERIFY(form.dialogs->shown[0].text.startsWith("Stop the Stream Deck Application before you use this tool - "
                                                   "DOv\r\n\r\nQuit the Stream Deck application now?"));
    const QStringList messages = form.dialogs->messages();
    // Of the two dialogs shown, the confirmation is not counted here; what remains is the notice
    // that follows the No.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith("The Stream Deck application is still running, so nothing was changed.") &&
                 messages[0].endsWith("Then start Quorvel again."),
             qPrintable(messages[0]));
    // Discovery would have listed the profile written above, so empty lists show that start-up
    // stopped before it.
    QCOMPARE(form->ComboBoxProfiles_new->Count(), 0);
    QCOMPARE(form->ListBox1->count(), 0);
    const QStringList lines = form.LogLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].endsWith("        Quorvel - V 0.2 started"));
    QVERIFY(lines[1].endsWith("        Stop the Stream Deck Application before you use this tool"));
}

QTEST_MAIN(RunningCheckTest)
#include "running_check_test.moc"
