// What the window shows while a Restore holds it, logging off (no log line pumps events then): it
// is drawn again as soon as the user has said Yes, and each step that takes a while shows in the
// bottom bar before its work starts.

#include "core/locations.h"
#include "core/profile_paths.h"
#include "form_under_test.h"
#include "user_home.h"

#include <QCheckBox>
#include <QDir>
#include <QProgressBar>
#include <QtTest>
#include <functional>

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
    void restoreIsShownAsItGoes() {
        TestUserHome home;
        const QString profiles = locations::DefaultProfileFolder();
        QVERIFY(test_support::WriteBytes(profiles + "/A.sdProfile/manifest.json", R"({"Name":"A"})"));
        QVERIFY(test_support::WriteBytes(profiles + "/A.sdProfile/Profiles/P1/manifest.json",
                                         R"({"Actions":{"0,0":{"Settings":{"collection":"Main"}}}})"));
        QVERIFY(test_support::WriteBytes(locations::ObsSceneCollectionFile("Show"), "{}"));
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

QTEST_MAIN(RunFeedbackTest)
#include "run_feedback_test.moc"
