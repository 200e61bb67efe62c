// Start-up: the default profile folder, the title, the first discovery, and an error during it.
#include "form_under_test.h"

#include "core/locations.h"
#include "platform/error.h"
#include "user_home.h"

#include <QCheckBox>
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
    // The drive and the Users folder are fixed; only the user's name comes from USERNAME.
    QTest::newRow("windows") << "-"
                             << "\\AppData\\Roaming\\Elgato\\StreamDeck\\ProfilesV2";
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

    TestUserHome home;
    if (configHome != "-") {
        home.Set("XDG_CONFIG_HOME", (configHome.startsWith('/') ? home.Path() + configHome : configHome).toUtf8());
    }
    const QString expected = home.Path() + expectedBelowHome;
    QVERIFY(test_support::WriteBytes(expected + "/Main.sdProfile/manifest.json", R"({"Name":"Studio"})"));

    FormUnderTest form;
    form->FormCreate();

    QCOMPARE(form->Edit1->text(), expected);
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Quorvel - V 0.2"));
    QCOMPARE(form->windowTitle(), QString("Quorvel - V 0.2"));
    QVERIFY(!form->TerminateRequested());
    QVERIFY(form.dialogs->shown.empty());
    // Logging starts off: the start line and the discovery lines are not kept anywhere.
    QVERIFY(form->Logmemo->toPlainText().isEmpty());
    QVERIFY(form->Logmemo->isHidden());
    QCOMPARE(form.ProfileNames(), QStringList{"Studio"});
    QCOMPARE(form->ComboBoxProfiles_new->ItemIndex(), 0);
    QCOMPARE(form->Button4->text(), QString("Analyze Studio"));
    QVERIFY(!form->Busy());
}

// A manifest whose top level is no object stops the first discovery; the error leaves FormCreate
// (main reports it and ends the program) and the window is not left busy.
void StartupTest::errorDuringFirstDiscoveryEscapes() {
    TestUserHome home;
    QVERIFY(test_support::WriteBytes(locations::DefaultProfileFolder() + "/Bad.sdProfile/manifest.json", "[1,2]"));

    FormUnderTest form;
    QString message;
    try {
        form->FormCreate();
    } catch (const platform::Error& error) {
        message = QString::fromStdU16String(error.message());
    }
    QCOMPARE(message, QString("Invalid class typecast"));
    QVERIFY(form.dialogs->shown.empty()); // reported by main, not by the window
    QVERIFY(!form->Busy());
    QVERIFY(form->Refresh->isEnabled());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
