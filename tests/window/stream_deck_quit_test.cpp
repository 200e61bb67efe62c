// The Stream Deck application met running: at start-up and before Replace and Restore the user may
// let Quorvel ask it to quit, then the work goes on; No, Cancel or no end in time change nothing and
// say how to quit it by hand; it is offered back afterwards ("Always" answers for the rest of the
// run); it is never ended by force (the seam has no way to).

#include "backups_folder.h"
#include "core/locations.h"
#include "core/profile_paths.h"
#include "core/recovery/run_record.h"
#include "fake_stream_deck_app.h"
#include "form_under_test.h"
#include "hooked_pump.h"
#include "obs_collection_file.h"
#include "user_home.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QWindow>
#include <QtTest>

namespace {

using State = FakeStreamDeckApp::State;
using Kind = TestDialogs::Shown::Kind;

const QByteArray kPage = R"({"Actions":{"0,0":{"Name":"Scene","Settings":{"collection":"Main"}}}})";

} // namespace

class StreamDeckQuitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestUserHome> home_;
    std::shared_ptr<State> app_;
    std::unique_ptr<FormUnderTest> under_;

    QString profiles() const { return locations::DefaultProfileFolder(); }
    TestDialogs& dialogs() { return *under_->dialogs; }
    TForm1& form() { return *under_->form; }

    QList<Kind> kinds() const {
        QList<Kind> out;
        for (const auto& s : under_->dialogs->shown) {
            out << s.kind;
        }
        return out;
    }

    void closeWindow() {
        QCloseEvent close;
        QCoreApplication::sendEvent(under_->form.get(), &close);
    }

    // The window again, shown, with a pump the test can act at.
    HookedPump* showWithHookedPump() {
        auto pump = std::make_unique<HookedPump>();
        HookedPump* hooked = pump.get();
        under_ = std::make_unique<FormUnderTest>(std::move(pump), std::make_unique<FakeStreamDeckApp>(app_));
        hooked->form = under_->form.get();
        form().SetStreamDeckQuitTimeout(300);
        form().CheckBox2->setChecked(true);
        form().show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&form())); }();
        return hooked;
    }

    // A cut-off run's record in the backups folder, one that recovery cannot put back: it cannot be
    // read, or the copy its put-back needs is gone from its backup.
    void leaveWaitingRecord(bool readable) {
        const QString backup = BackupBaseFolder(profiles()) + "/28.02.2024_09.30.00";
        QVERIFY(QDir().mkpath(backup));
        if (!readable) {
            QVERIFY(test_support::WriteBytes(RunRecordOf(backup), "scrambled"));
            return;
        }
        RunRecord record;
        record.profileFolder = QDir::toNativeSeparators(profiles());
        record.backupFolder = QDir::toNativeSeparators(backup);
        record.profileName = "A";
        record.oldName = "Old";
        record.newName = "New";
        record.started = QDateTime(QDate(2024, 2, 28), QTime(9, 30, 0));
        const QByteArray after = R"({"Name":"A"})";
        record.entries.push_back({RunRecordEntry::Change::rewrite,
                                  QDir::toNativeSeparators("A.sdProfile/manifest.json"), after.size(),
                                  BytesHash(after.toStdString()), 3, BytesHash("old")});
        WriteRunRecord(record);
    }

private slots:
    void init() {
        home_ = std::make_unique<TestUserHome>();
        QVERIFY(test_support::WriteBytes(profiles() + "/A.sdProfile/manifest.json", R"({"Name":"A"})"));
        QVERIFY(test_support::WriteBytes(profiles() + "/A.sdProfile/Profiles/P1/manifest.json", kPage));
        QVERIFY(test_support::WriteBytes(test_support::ObsCollectionFile("Show"), "{}"));
        app_ = std::make_shared<State>();
        under_ = std::make_unique<FormUnderTest>(nullptr, std::make_unique<FakeStreamDeckApp>(app_));
        form().SetStreamDeckQuitTimeout(300);
        form().CheckBox2->setChecked(true);
    }
    void cleanup() {
        under_.reset();
        home_.reset();
    }

    void startUp_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("yes, it quits") << true << true << false << true;
        QTest::newRow("no") << false << true << false << false;
        QTest::newRow("yes, it ignores the request") << true << false << false << false;
        QTest::newRow("yes, then Cancel while waiting") << true << false << true << false;
    }

    // Start-up goes on once the application has quit; otherwise it ends as it always did, and the
    // application still runs.
    void startUp() {
        QFETCH(bool, yes);
        QFETCH(bool, quits);
        QFETCH(bool, cancel);
        QFETCH(bool, goesOn);
        app_->running = true;
        app_->reply = quits ? State::Reply::quits : State::Reply::ignores;
        dialogs().answers = {yes};
        dialogs().cancelWaits = cancel;
        form().FormCreate();

        QCOMPARE(dialogs().shown.front().kind, Kind::Confirmation);
        QVERIFY(dialogs().shown.front().text.startsWith(
            "Stop the Stream Deck Application before you use this tool - DOv\r\n\r\nQuit the Stream Deck application "
            "now? It saves its profiles as it quits."));
        QCOMPARE(app_->quitRequests.size(), yes ? 1 : 0);
        QCOMPARE(form().TerminateRequested(), !goesOn);
        QCOMPARE(form().ComboBoxProfiles_new->Count(), goesOn ? 1 : 0);
        if (goesOn) {
            QCOMPARE(kinds(), (QList<Kind>{Kind::Confirmation, Kind::Wait}));
            QVERIFY(under_->LogLines().filter("The Stream Deck application has quit").size() == 1);
            // Offered back when the window closes, not before.
            QVERIFY(app_->started.isEmpty());
            dialogs().alwaysAnswers = {{true, false}};
            closeWindow();
            QCOMPARE(kinds().back(), Kind::AlwaysQuestion);
            QCOMPARE(app_->started, QStringList{app_->executable});
        } else {
            QVERIFY(app_->running); // never ended by force
            const QStringList messages = dialogs().messages();
            QCOMPARE(messages.size(), 1);
            if (yes) {
                // Asked and still saving: it quits by itself, nothing to do by hand.
                QCOMPARE(messages[0], "Quorvel asked the Stream Deck application to quit, and it is still saving its "
                                      "profiles, so nothing was changed.\r\n\r\nWait a moment until it has quit. "
                                      "Then start Quorvel again.");
            } else {
                QVERIFY2(
                    messages[0].startsWith("The Stream Deck application is still running, so nothing was changed.") &&
                        messages[0].contains("\"Quit\"") && messages[0].endsWith("Then start Quorvel again."),
                    qPrintable(messages[0]));
            }
        }
    }

    // Replace and Restore go on once it has quit, and offer it back when they end; "Always" answers
    // the next time without asking.
    void commandsGoOnAndOfferItBack() {
        form().FormCreate();
        under_->Analyse("A");
        under_->PickCurrentName("Main");
        app_->running = true;
        dialogs().alwaysAnswers = {{true, true}};
        under_->Replace("Show");
        QVERIFY2(under_->LogLines().filter(QRegularExpression("Replace was successful$")).size() == 1,
                 qPrintable(dialogs().messages().join(" | ")));
        QCOMPARE(kinds().mid(0, 2), (QList<Kind>{Kind::Confirmation, Kind::Wait}));
        QCOMPARE(kinds().back(), Kind::AlwaysQuestion);
        QCOMPARE(app_->started.size(), 1);
        QVERIFY(app_->running);

        // Restore the backup Replace made: asked to quit again, restarted without a question.
        dialogs().shown.clear();
        under_->Restore(0);
        QVERIFY2(under_->LogLines().filter("Restore was successful").size() == 1,
                 qPrintable(dialogs().messages().join(" | ")));
        QCOMPARE(app_->quitRequests.size(), 2);
        QCOMPARE(app_->started.size(), 2);
        QVERIFY(!kinds().contains(Kind::AlwaysQuestion));
        QVERIFY(test_support::ReadBytes(profiles() + "/A.sdProfile/Profiles/P1/manifest.json") == kPage);
    }

    // No at the offer: asked again when the window closes; "Always" with No: never again.
    void declinedRestart() {
        form().FormCreate();
        under_->Analyse("A");
        under_->PickCurrentName("Main");
        app_->running = true;
        dialogs().alwaysAnswers = {{false, false}, {false, true}};
        under_->Replace("Show");
        QVERIFY(app_->started.isEmpty());
        closeWindow();
        QVERIFY(app_->started.isEmpty());
        dialogs().shown.clear();
        closeWindow();
        QVERIFY(!kinds().contains(Kind::AlwaysQuestion));
        QVERIFY(app_->started.isEmpty());
    }

    // A process whose program the system does not name (the real application under Wine) is asked,
    // and started again, through the installed program.
    void unnamedProgramIsTheInstalledOne() {
        app_->running = true;
        app_->executable.clear();
        app_->installed = QStringLiteral("/opt/Elgato/Installed/StreamDeck.exe");
        form().FormCreate();
        QVERIFY(!form().TerminateRequested());
        QCOMPARE(app_->quitRequests, QStringList{app_->installed});
        closeWindow();
        QCOMPARE(app_->started, QStringList{app_->installed});
    }

    void closeDuringACommand_data() {
        QTest::addColumn<bool>("alwaysEarlier");
        QTest::newRow("asked at the close") << false;
        QTest::newRow("\"Always\" ticked earlier") << true;
    }

    // Commands pump events, so the window can be closed mid-run: the run goes on, says how it ended,
    // and only then is the application started again and the window closed.
    void closeDuringACommand() {
        QFETCH(bool, alwaysEarlier);
        HookedPump* pump = showWithHookedPump();
        form().FormCreate();
        under_->Analyse("A");
        under_->PickCurrentName("Main");
        QString newName = "Show";
        if (alwaysEarlier) {
            app_->running = true;
            dialogs().alwaysAnswers = {{true, true}};
            under_->Replace(newName);
            QCOMPARE(app_->started.size(), 1);
            under_->Analyse();
            under_->PickCurrentName("Show");
            newName = "Main";
        }
        app_->running = true;
        bool busyAtStart = true;
        QString messageAtStart;
        app_->onStart = [&] {
            busyAtStart = form().Busy();
            messageAtStart = dialogs().messages().value(dialogs().messages().size() - 1);
        };
        bool openAfterTheClose = false;
        QString progressAfterTheClose;
        pump->afterLine = "Processing " + form().ListBox2->item(1)->text();
        pump->action = [&] {
            form().windowHandle()->close(); // as the window manager's close button does
            openAfterTheClose = form().isVisible();
            progressAfterTheClose = form().ProgressBar->text();
        };
        dialogs().shown.clear();
        under_->Replace(newName);

        QVERIFY(openAfterTheClose);
        QVERIFY2(progressAfterTheClose.endsWith("(Quorvel closes when this ends)"), qPrintable(progressAfterTheClose));
        QCOMPARE(under_->LogLines().filter("Quorvel closes once the work under way has ended").size(), 1);
        QCOMPARE(app_->started.size(), alwaysEarlier ? 2 : 1);
        QVERIFY(!busyAtStart);
        QVERIFY2(messageAtStart.contains("was replaced with \"" + newName + "\""), qPrintable(messageAtStart));
        QCOMPARE(kinds().contains(Kind::AlwaysQuestion), !alwaysEarlier);
        QVERIFY(!form().isVisible());
    }

    void noRestartWhileARunWaits_data() {
        QTest::addColumn<bool>("readable");
        QTest::newRow("a put-back that failed") << true;
        QTest::newRow("a record that cannot be read") << false;
    }

    // A run that was cut off and still waits to be put back keeps the application quit, after the
    // command and at the close; once the record is gone, the next command's end offers it back.
    void noRestartWhileARunWaits() {
        QFETCH(bool, readable);
        form().FormCreate();
        leaveWaitingRecord(readable);
        app_->running = true;
        QTest::mouseClick(form().Refresh, Qt::LeftButton);
        QCOMPARE(app_->quitRequests.size(), 1);
        QCOMPARE(kinds().mid(0, 2), (QList<Kind>{Kind::Confirmation, Kind::Wait}));
        QVERIFY(!kinds().contains(Kind::AlwaysQuestion));
        closeWindow();
        QVERIFY(!kinds().contains(Kind::AlwaysQuestion));
        QVERIFY(app_->started.isEmpty());

        QVERIFY(QFile::remove(BackupBaseFolder(profiles()) + "/28.02.2024_09.30.00.run"));
        QTest::mouseClick(form().Refresh, Qt::LeftButton);
        QCOMPARE(kinds().back(), Kind::AlwaysQuestion);
        QCOMPARE(app_->started, QStringList{app_->executable});
    }

    // With a cut-off run waiting, an application still saving when the wait ends: the message says that
    // the run waits too, pressed once or again.
    void aWaitingRunIsSaidWhileTheApplicationStillSaves() {
        form().FormCreate();
        under_->Analyse("A");
        under_->PickCurrentName("Main");
        leaveWaitingRecord(true);
        app_->running = true;
        app_->reply = State::Reply::ignores;
        for (int press = 0; press < 2; ++press) {
            dialogs().shown.clear();
            under_->Replace("Show");
            QCOMPARE(dialogs().messages(),
                     QStringList{"Quorvel asked the Stream Deck application to quit, and it is still saving its "
                                 "profiles, so nothing was changed.\r\n\r\nWait a moment until it has quit. A run of "
                                 "Quorvel that was cut off waits to be put back, and is put back once the Stream Deck "
                                 "application has quit. Then press \"Refresh\"."});
        }
        QCOMPARE(app_->quitRequests.size(), 1);
        QVERIFY(QFile::exists(BackupBaseFolder(profiles()) + "/28.02.2024_09.30.00.run"));
    }

    void aQuitAfterTheWait_data() {
        QTest::addColumn<bool>("pressedAgain");
        QTest::newRow("while the window waits") << false;
        QTest::newRow("while Replace is pressed again") << true;
    }

    // The request went out but the wait ended first: the message says it is still saving; once it
    // has quit, it is offered back as after a quit within the wait.
    void aQuitAfterTheWait() {
        QFETCH(bool, pressedAgain);
        form().FormCreate();
        under_->Analyse("A");
        under_->PickCurrentName("Main");
        app_->running = true;
        app_->reply = State::Reply::ignores;
        dialogs().shown.clear();
        under_->Replace("Show");
        QCOMPARE(dialogs().messages(),
                 QStringList{"Quorvel asked the Stream Deck application to quit, and it is still saving its profiles, "
                             "so nothing was changed.\r\n\r\nWait a moment until it has quit. Then press \"Replace\" "
                             "again."});
        QVERIFY(!kinds().contains(Kind::AlwaysQuestion));
        QTest::qWait(700); // the watch looks meanwhile
        QVERIFY(!kinds().contains(Kind::AlwaysQuestion));

        dialogs().shown.clear();
        if (pressedAgain) {
            // Not asked again: the user agreed already; the run waits for the quit, then goes on.
            QTimer::singleShot(100, [this] { app_->running = false; });
            under_->Replace("Show");
            QCOMPARE(kinds().front(), Kind::Wait);
            QCOMPARE(app_->quitRequests.size(), 1);
            QVERIFY2(under_->LogLines().filter(QRegularExpression("Replace was successful$")).size() == 1,
                     qPrintable(dialogs().messages().join(" | ")));
            QCOMPARE(kinds().back(), Kind::AlwaysQuestion);
        } else {
            app_->running = false;
            QTRY_VERIFY(kinds().contains(Kind::AlwaysQuestion));
        }
        QCOMPARE(app_->started, QStringList{app_->executable});
    }

    void theQuitQuestionBeforeACommand_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Replace") << "Replace";
        QTest::newRow("Restore") << "Restore backup\u2026";
    }

    // The situation, then one question; "nothing was changed" only once the user said No.
    void theQuitQuestionBeforeACommand() {
        QFETCH(QString, command);
        form().FormCreate();
        under_->Analyse("A");
        under_->PickCurrentName("Main");
        under_->Replace("Show"); // a backup for Restore to offer
        under_->Analyse("A");    // what the profile holds now, for a Replace back
        app_->running = true;
        dialogs().shown.clear();
        dialogs().answers = {false};
        if (command == "Replace") {
            under_->Replace("Show", "Main");
        } else {
            under_->Restore(0);
        }
        QCOMPARE(kinds(), (QList<Kind>{Kind::Confirmation, Kind::Message}));
        const QString question = dialogs().shown[0].text;
        QCOMPARE(question, "The Stream Deck application is running. It keeps its profiles in memory and writes them "
                           "back when it quits, over any change made meanwhile, so \"" +
                               command +
                               "\" goes on only once it has quit.\r\n\r\nQuit the Stream Deck application now? It "
                               "saves its profiles as it quits. Quorvel asks it to quit and never forces it closed.");
        QVERIFY(dialogs().shown[1].text.startsWith("The Stream Deck application is still running, so nothing was "
                                                   "changed."));
        QVERIFY(dialogs().shown[1].text.endsWith("Then press \"" + command + "\" again."));
    }
};

QTEST_MAIN(StreamDeckQuitTest)
#include "stream_deck_quit_test.moc"
