// Start-up: the default profile folder, the title, the first discovery, and an error during it.
#include "window_fixture.h"

#include "platform/error.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void defaultFolderAndTitle_data();
    void defaultFolderAndTitle();
    void errorDuringFirstDiscoveryEscapes();
};

void StartupTest::defaultFolderAndTitle_data() {
    QTest::addColumn<QString>("configHome"); // XDG_CONFIG_HOME relative to the temporary home; "-" unset
    QTest::addColumn<QString>("expectedBelowHome");
#if defined(_WIN32)
    QTest::newRow("windows") << "-" << QString();
#elif defined(__APPLE__)
    QTest::newRow("macos") << "-"
                           << "/Library/Application Support/com.elgato.StreamDeck/ProfilesV2";
#else
    QTest::newRow("config home set") << "/cfg"
                                     << "/cfg/elgato/StreamDeck/ProfilesV2";
    QTest::newRow("config home unset") << "-"
                                       << "/.config/elgato/StreamDeck/ProfilesV2";
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    QTest::newRow("config home relative") << "relative/cfg"
                                          << "/.config/elgato/StreamDeck/ProfilesV2";
#endif
}

void StartupTest::defaultFolderAndTitle() {
    QFETCH(QString, configHome);
    QFETCH(QString, expectedBelowHome);

    ProfileTree home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.Path().toUtf8());
    if (configHome == "-")
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", (configHome.startsWith('/') ? home.Path() + configHome : configHome).toUtf8());

#if defined(_WIN32)
    const QString expected =
        "C:\\Users\\" + qEnvironmentVariable("USERNAME") + "\\AppData\\Roaming\\Elgato\\StreamDeck\\ProfilesV2";
#else
    const QString expected = home.Path() + expectedBelowHome;
    home.Profile(expected.mid(home.Path().size() + 1) + "/Main.sdProfile", R"({"Name":"Studio"})");
#endif

    FormUnderTest form;
    form->FormCreate();
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);

    QCOMPARE(form->Edit1->text(), expected);
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Quorvel - V 0.2"));
    QCOMPARE(form->windowTitle(), QString("Quorvel - V 0.2"));
    QVERIFY(!form->TerminateRequested());
    QVERIFY(form.dialogs->shown.empty());
    // Logging starts off: the start line and the discovery lines are not kept anywhere.
    QVERIFY(form->Logmemo->toPlainText().isEmpty());
    QVERIFY(form->Logmemo->isHidden());
#if !defined(_WIN32)
    QCOMPARE(form.ProfileNames(), QStringList{"Studio"});
    QCOMPARE(form->ComboBoxProfiles_new->ItemIndex(), 0);
    QCOMPARE(form->Button4->text(), QString("Analyze Studio"));
#endif
    QVERIFY(!form->Busy());
}

// A manifest whose top level is no object stops the first discovery; the error leaves FormCreate
// (main reports it and ends the program) and the window is not left busy.
void StartupTest::errorDuringFirstDiscoveryEscapes() {
#if defined(_WIN32)
    QSKIP("the default folder is fixed on Windows");
#else
    ProfileTree home;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.Path().toUtf8());
    home.Profile("elgato/StreamDeck/ProfilesV2/Bad.sdProfile", "[1,2]");

    FormUnderTest form;
    QString message;
    try {
        form->FormCreate();
    } catch (const platform::Error& error) {
        message = QString::fromStdU16String(error.message());
    }
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(message, QString("Invalid class typecast"));
    QVERIFY(form.dialogs->shown.empty()); // reported by main, not by the window
    QVERIFY(!form->Busy());
    QVERIFY(form->Refresh->isEnabled());
#endif
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
