// The Stream Deck application met running: at start-up and before Replace and Restore the user may
// let Quorvel ask it to quit, then the work goes on; No, Cancel or no end in time change nothing and
// say how to quit it by hand; it is offered back afterwards ("Always" answers for the rest of the
// run); it is never ended by force (the seam has no way to).

#include "backups_folder.h"
#include "core/locations.h"
#include "fake_stream_deck_app.h"
#include "form_under_test.h"
#include "user_home.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QListWidget>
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

private slots:
    void init() {
        home_ = std::make_unique<TestUserHome>();
        QVERIFY(test_support::WriteBytes(profiles() + "/A.sdProfile/manifest.json", R"({"Name":"A"})"));
        QVERIFY(test_support::WriteBytes(profiles() + "/A.sdProfile/Profiles/P1/manifest.json", kPage));
        QVERIFY(test_support::WriteBytes(locations::ObsSceneCollectionFile("Show"), "{}"));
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
            QVERIFY2(messages[0].startsWith("The Stream Deck application is still running, so nothing was changed.") &&
                         messages[0].contains("\"Quit\"") && messages[0].endsWith("Then start Quorvel again."),
                     qPrintable(messages[0]));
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

    // A request that cannot be made, and a start that fails, say so; the command changes nothing.
    void failuresAreSaid() {
        form().FormCreate();
        under_->Analyse("A");
        under_->PickCurrentName("Main");
        app_->running = true;
        app_->requestFails = true;
        const auto before = test_support::WithoutIdleLockFiles(test_support::TreeState(home_->Path()));
        under_->Replace("Show");
        QVERIFY(dialogs().messages().back().startsWith(
            "Quorvel could not ask the Stream Deck application to quit: the request could not be made"));
        QVERIFY(dialogs().messages().back().endsWith("Then press \"Replace\" again."));
        QCOMPARE(test_support::WithoutIdleLockFiles(test_support::TreeState(home_->Path())), before);

        app_->requestFails = false;
        app_->startFails = true;
        dialogs().shown.clear();
        under_->Replace("Show");
        QCOMPARE(dialogs().messages().back(),
                 "The Stream Deck application could not be started again: no such program\r\n\r\nIts program "
                 "is:\r\n" +
                     QDir::toNativeSeparators(app_->executable) + "\r\n\r\nStart it from there, or as you usually do.");
    }
};

QTEST_MAIN(StreamDeckQuitTest)
#include "stream_deck_quit_test.moc"
