// Start-up: the default profile folder, the title, the first discovery, and an error during it.
#include "form_under_test.h"

#include "core/locations.h"
#include "platform/error.h"
#include "user_home.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void defaultFolderAndTitle_data();
    void defaultFolderAndTitle();
    void olderFolderNamesTheCurrentOne();
#ifdef _WIN32
    void windowsAsksWindowsNotUsername();
#endif
    void errorDuringFirstDiscoveryEscapes();
};

namespace {

#ifdef _WIN32
const QString kSep = QStringLiteral("\\");
#else
const QString kSep = QStringLiteral("/");
#endif

} // namespace

void StartupTest::defaultFolderAndTitle_data() {
    QTest::addColumn<QString>("configHome");    // XDG_CONFIG_HOME relative to the temporary home; "-" unset
    QTest::addColumn<QString>("dataBelowHome"); // the Stream Deck application's data folder
    QTest::addColumn<QStringList>("present");   // the profile folders that exist in it
    QTest::addColumn<QString>("expected");      // the one the field starts on
#if defined(_WIN32)
    // Below the roaming application data folder that Windows reports (redirected into the test's home).
    const QString data = QStringLiteral("\\AppData\\Roaming\\Elgato\\StreamDeck");
#elif defined(__APPLE__)
    const QString data = QStringLiteral("/Library/Application Support/com.elgato.StreamDeck");
#else
    const QString data = QStringLiteral("/.config/elgato/StreamDeck");
    QTest::newRow("config home set") << "/cfg"
                                     << "/cfg/elgato/StreamDeck" << QStringList{"ProfilesV2"} << "ProfilesV2";
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    QTest::newRow("config home relative") << "relative/cfg" << data << QStringList{"ProfilesV3"} << "ProfilesV3";
#endif
    QTest::newRow("only the current folder") << "-" << data << QStringList{"ProfilesV3"} << "ProfilesV3";
    QTest::newRow("only the older folder") << "-" << data << QStringList{"ProfilesV2"} << "ProfilesV2";
    QTest::newRow("both") << "-" << data << QStringList{"ProfilesV2", "ProfilesV3"} << "ProfilesV3";
    QTest::newRow("neither") << "-" << data << QStringList{} << "ProfilesV2";
}

// The field starts on the newest profile folder that exists; when the other one exists too, its
// tooltip says where, logging off or on.
void StartupTest::defaultFolderAndTitle() {
    QFETCH(QString, configHome);
    QFETCH(QString, dataBelowHome);
    QFETCH(QStringList, present);
    QFETCH(QString, expected);

    TestUserHome home;
    if (configHome != "-") {
        home.Set("XDG_CONFIG_HOME", (configHome.startsWith('/') ? home.Path() + configHome : configHome).toUtf8());
    }
    const QString dataFolder = home.Path() + dataBelowHome;
    for (const QString& folder : present) {
        // Each folder's profile is named after it, so the list shows which one was discovered.
        QVERIFY(test_support::WriteBytes(dataFolder + "/" + folder + "/Main.sdProfile/manifest.json",
                                         QStringLiteral(R"({"Name":"%1"})").arg(folder).toUtf8()));
    }

    FormUnderTest form;
    form->FormCreate();

    QCOMPARE(form->Edit1->text(), dataFolder + kSep + expected);
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Quorvel - V 0.2"));
    QCOMPARE(form->windowTitle(), QString("Quorvel - V 0.2"));
    QVERIFY(!form->TerminateRequested());
    QVERIFY(form.dialogs->shown.empty());
    // Logging starts off: the start line and the discovery lines are not kept anywhere.
    QVERIFY(form->Logmemo->toPlainText().isEmpty());
    QVERIFY(form->Logmemo->isHidden());
    QCOMPARE(form.ProfileNames(), present.contains(expected) ? QStringList{expected} : QStringList{});
    if (present.contains(expected)) {
        QCOMPARE(form->ComboBoxProfiles_new->ItemIndex(), 0);
        QCOMPARE(form->Button4->text(), "&Analyze " + expected);
    }
    QVERIFY(!form->Busy());

    const QString note = present.size() == 2 ? "ProfilesV2 is here too: the profiles of an older version of the "
                                               "Stream Deck application, in " +
                                                   dataFolder + kSep + "ProfilesV2"
                                             : QString();
    QCOMPARE(form->Edit1->toolTip(), note);
    form->CheckBox2->setChecked(true);
    QTest::mouseClick(form->Refresh, Qt::LeftButton);
    const QStringList noted = form.LogLines().filter("is here too");
    QCOMPARE(noted.size(), note.isEmpty() ? 0 : 1);
    if (!note.isEmpty()) {
        QVERIFY(noted.first().endsWith("        " + note)); // the log line's time, then the note
    }
}

// On the older folder while the current one exists, the field names the current one.
void StartupTest::olderFolderNamesTheCurrentOne() {
    TestUserHome home;
    QVERIFY(QDir().mkpath(locations::CurrentProfileFolder()));
    QVERIFY(QDir().mkpath(locations::OlderProfileFolder()));

    FormUnderTest form;
    form->FormCreate();
    form.RefreshFrom(locations::OlderProfileFolder() + kSep);

    QCOMPARE(form->Edit1->toolTip(), "ProfilesV3 is here too: the profiles of the current version of the Stream "
                                     "Deck application, in " +
                                         locations::CurrentProfileFolder());
    form.RefreshFrom(home.Path());
    QVERIFY(form->Edit1->toolTip().isEmpty());
}

#ifdef _WIN32
// Windows says where the roaming folder is; USERNAME no longer builds it, so an account whose
// folder is not named after the user still gets its real folders.
void StartupTest::windowsAsksWindowsNotUsername() {
    const QString appData = qEnvironmentVariable("APPDATA");
    QVERIFY(!appData.isEmpty());
    QVERIFY(!appData.contains("NotTheWineUser", Qt::CaseInsensitive));
    const QByteArray username = qgetenv("USERNAME");
    qputenv("USERNAME", "NotTheWineUser");
    const auto restore = qScopeGuard([&] { qputenv("USERNAME", username); });

    QCOMPARE(locations::DefaultProfileFolder(), appData + "\\Elgato\\StreamDeck\\ProfilesV2");
    QCOMPARE(locations::ObsSceneCollectionFolder(), appData + "\\obs-studio\\basic\\scenes");
    QVERIFY(QDir().mkpath(appData + "\\Elgato\\StreamDeck\\ProfilesV3"));
    QCOMPARE(locations::DefaultProfileFolder(), appData + "\\Elgato\\StreamDeck\\ProfilesV3");
    QVERIFY(QDir(appData + "\\Elgato\\StreamDeck\\ProfilesV3").removeRecursively());
}
#endif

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
