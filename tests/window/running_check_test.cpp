// Start-up refuses to run while a process of the Stream Deck application's name runs.
#include "window_fixture.h"

#include "core/locations.h"

#include <QCheckBox>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>

class RunningCheckTest : public QObject {
    Q_OBJECT

private slots:
    void refusesToStartWhileStreamDeckRuns_data();
    void refusesToStartWhileStreamDeckRuns();
};

void RunningCheckTest::refusesToStartWhileStreamDeckRuns_data() {
    QTest::addColumn<QString>("processName");
    const QString name = locations::StreamDeckExeName();
    QTest::newRow("same case") << name;
    QTest::newRow("lower case") << name.toLower();
    QTest::newRow("upper case") << name.toUpper();
}

void RunningCheckTest::refusesToStartWhileStreamDeckRuns() {
    QFETCH(QString, processName);

    const QString sleep = QStandardPaths::findExecutable("sleep");
    if (sleep.isEmpty())
        QSKIP("no sleep program to run under the Stream Deck's name");
    ProfileTree bin;
    const QString fake = bin.Path(processName);
    QVERIFY(QFile::copy(sleep, fake));
    QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);

    // A profile in the default folder, which must not be discovered.
    ProfileTree config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.Path().toUtf8());
    config.Profile("elgato/StreamDeck/ProfilesV2/P.sdProfile", R"({"name":"Never"})");

    QProcess streamDeck;
    streamDeck.start(fake, {"30"});
    QVERIFY(streamDeck.waitForStarted());

    FormUnderTest form;
    form->CheckBox2->setChecked(true); // to see what start-up logs
    form->FormCreate();
    streamDeck.kill();
    streamDeck.waitForFinished();
    qputenv("XDG_CONFIG_HOME", oldConfig);

    QVERIFY(form->TerminateRequested());
    QCOMPARE(form.dialogs->messages(), QStringList{"Stop the Stream Deck Application before you use this tool - DOv"});
    QCOMPARE(form->ComboBoxProfiles_new->Count(), 0);
    QCOMPARE(form->ListBox1->count(), 0);
    const QStringList lines = form.LogLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].endsWith("        Quorvel - V 0.2 started"));
    QVERIFY(lines[1].endsWith("        Stop the Stream Deck Application before you use this tool"));
}

QTEST_MAIN(RunningCheckTest)
#include "running_check_test.moc"
