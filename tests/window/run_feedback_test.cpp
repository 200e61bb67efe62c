// What the window shows while a Restore holds it, logging off (no log line pumps events then): it
// is drawn again as soon as the user has said Yes, and each step that takes a while shows in the
// bottom bar before its work starts. The progress line goes when its command ends, however it ends.

#include "core/locations.h"
#include "core/profile_paths.h"
#include "fake_stream_deck_app.h"
#include "form_under_test.h"
#include "obs_collection_file.h"
#include "user_home.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The window's pump, with a look at the window at each call.
class WatchingPump : public EventPump {
public:
    std::function<void()> onPump;
    void ProcessEvents() override {
        if (onPump) {
            onPump();
        }
        QCoreApplication::processEvents();
    }
};

// Keeps what the progress bar showed at each of its paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar_ && event->type() == QEvent::Paint) {
            painted << bar_->text();
        }
        return false;
    }

private:
    QProgressBar* bar_;
};

int BackupCount(const QString& profiles) {
    return static_cast<int>(QDir(BackupBaseFolder(profiles)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

class RunFeedbackTest : public QObject {
    Q_OBJECT

private slots:
    void progressLineGoesWithItsCommand_data();
    void progressLineGoesWithItsCommand();

    void restoreIsShownAsItGoes() {
        TestUserHome home;
        const QString profiles = locations::DefaultProfileFolder();
        QVERIFY(test_support::WriteBytes(profiles + "/A.sdProfile/manifest.json", R"({"Name":"A"})"));
        QVERIFY(test_support::WriteBytes(profiles + "/A.sdProfile/Profiles/P1/manifest.json",
                                         R"({"Actions":{"0,0":{"Settings":{"collection":"Main"}}}})"));
        QVERIFY(test_support::WriteBytes(test_support::ObsCollectionFile("Show"), "{}"));
        auto pump = std::make_unique<WatchingPump>();
        WatchingPump* watching = pump.get();
        FormUnderTest form(std::move(pump));
        QVERIFY(!form->CheckBox2->isChecked());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
        form->FormCreate();
        form.Analyse("A");
        form.Replace("Main", "Show"); // the backup to restore

        // The first pump after the Yes, and whether the fresh backup was there yet.
        bool confirmed = false;
        std::optional<int> backupsAtFirstPump;
        const int backupsBefore = BackupCount(profiles);
        form.dialogs->onConfirm = [&] { confirmed = true; };
        watching->onPump = [&] {
            if (confirmed && !backupsAtFirstPump) {
                backupsAtFirstPump = BackupCount(profiles);
            }
        };
        PaintRecorder recorder(form->ProgressBar);
        form.Restore(0);
        QVERIFY2(form.dialogs->messages().back().contains("now holds what the backup made"),
                 qPrintable(form.dialogs->messages().back()));

        QVERIFY(confirmed);
        QCOMPARE(backupsAtFirstPump, std::optional<int>(backupsBefore));
        // Each step drawn, in order, before its work.
        const QStringList steps = {"Backing up the profile folder…", "Reading the profile folder…", "Restoring: 0 of",
                                   "Checking the restored folder…"};
        qsizetype at = 0;
        for (const QString& step : steps) {
            while (at < recorder.painted.size() && !recorder.painted[at].startsWith(step)) {
                ++at;
            }
            QVERIFY2(at < recorder.painted.size(), qPrintable(step + " | painted: " + recorder.painted.join(" | ")));
        }
    }
};

void RunFeedbackTest::progressLineGoesWithItsCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("lastMessage"); // what the end's message says
    QTest::newRow("Replace done") << "Replace"
                                  << "done"
                                  << "\"Main\" was replaced with \"Show\"";
    QTest::newRow("Replace failed") << "Replace"
                                    << "failure"
                                    << "failed at this file";
    QTest::newRow("Replace, No to quitting the Stream Deck application")
        << "Replace"
        << "No"
        << "The Stream Deck application is still running, so nothing was changed.";
    QTest::newRow("Restore done") << "Restore"
                                  << "done"
                                  << "now holds what the backup made";
    QTest::newRow("Restore failed") << "Restore"
                                    << "failure"
                                    << "Nothing was changed: the profile folder was put back as it was";
}

// Driven as the user runs it, with the log on: the progress line shows while the command works, is
// gone under every question and message from then on, and after the command.
void RunFeedbackTest::progressLineGoesWithItsCommand() {
    QFETCH(QString, command);
    QFETCH(QString, ending);
    QFETCH(QString, lastMessage);
    TestUserHome home;
    const QString profiles = locations::DefaultProfileFolder();
    const QString page1 = profiles + "/A.sdProfile/Profiles/P1/manifest.json";
    const QString page2 = profiles + "/A.sdProfile/Profiles/P2/manifest.json";
    QVERIFY(test_support::WriteBytes(profiles + "/A.sdProfile/manifest.json", R"({"Name":"A"})"));
    for (const QString& page : {page1, page2}) {
        QVERIFY(test_support::WriteBytes(page, R"({"Actions":{"0,0":{"Settings":{"collection":"Main"}}}})"));
    }
    QVERIFY(test_support::WriteBytes(test_support::ObsCollectionFile("Show"), "{}"));
    auto app = std::make_shared<FakeStreamDeckApp::State>();
    auto pump = std::make_unique<WatchingPump>();
    WatchingPump* watching = pump.get();
    FormUnderTest form(std::move(pump), std::make_unique<FakeStreamDeckApp>(app));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    form->FormCreate();
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton, {}, QPoint(5, form->CheckBox2->height() / 2));
    QVERIFY(form->CheckBox2->isChecked());
    form.Analyse("A");
    if (command == "Restore") {
        form.Replace("Main", "Show"); // the backup to restore
        QVERIFY(form->ProgressBar->isHidden());
    } else {
        form.PickCurrentName("Main");
    }

    // What another program does in the middle of the run: at the pump after the log's first line
    // about a file, the other page is made unusable.
    const QString lineBeforeFault = command == "Replace" ? "Processing " : "  Restoring ";
    watching->onPump = [&] {
        // A log line is its time, eight blanks and the message.
        const QString last = form->Logmemo->document()->lastBlock().text().section("        ", 1);
        if (ending == "failure" && last.startsWith(lineBeforeFault)) {
            ending = "failure made";
            if (command == "Replace") {
                QVERIFY(test_support::WriteBytes(page2, R"({"Actions":{}})"));
            } else {
                QFile::remove(page2);
                QVERIFY(QDir().mkpath(page2));
            }
        }
    };
    // The application started by the user while the confirmation was open; No to quitting it.
    if (ending == "No") {
        form.dialogs->answers = {true, false};
        form.dialogs->onConfirm = [&] { app->running = true; };
    }
    // The line as the pumps and the dialogs find it.
    QStringList shownAtPumps;
    QStringList shownAtDialogs;
    const auto previousPump = watching->onPump;
    watching->onPump = [&] {
        previousPump();
        if (!form->ProgressBar->isHidden()) {
            shownAtPumps << form->ProgressBar->text();
        }
    };
    form.dialogs->onShow = [&] {
        if (!form->ProgressBar->isHidden()) {
            shownAtDialogs << form->ProgressBar->text() + " under: " + form.dialogs->shown.back().text;
        }
    };
    form.dialogs->shown.clear();
    if (command == "Replace") {
        form.Replace("Show");
    } else {
        form.Restore(0);
    }
    watching->onPump = nullptr;
    form.dialogs->onShow = nullptr;

    QVERIFY(ending != "failure");
    const QStringList messages = form.dialogs->messages();
    QVERIFY2(!messages.isEmpty() && messages.last().contains(lastMessage), qPrintable(messages.join(" | ")));
    QVERIFY2(!shownAtPumps.isEmpty(), "the line never showed");
    QVERIFY2(shownAtDialogs.isEmpty(), qPrintable(shownAtDialogs.join(" | ")));
    QVERIFY(form->ProgressBar->isHidden());
    QVERIFY(!form->Busy());
}

QTEST_MAIN(RunFeedbackTest)
#include "run_feedback_test.moc"
