// Runs cut off and put back: Replace and Restore keep their record only while they run, and the
// window puts back, at its start and at discovery, a folder a record names, with one message.
#include "form_under_test.h"

#include "core/backup/backups_lock.h"
#include "core/locations.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/recovery/run_record.h"
#include "fake_stream_deck.h"
#include "fake_stream_deck_app.h"
#include "platform/file_lock.h"
#include "platform/leftovers.h"
#include "user_home.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <cstdio>

namespace {

using test_support::ReadBytes;
using test_support::TreeState;
using test_support::WriteBytes;

const QByteArray kBefore = R"({"Name":"Alpha","collection":"Old"})";
const QByteArray kAfter = R"({"Name":"Alpha","collection":"New"})";

// A write's new bytes under the name a cut-off write of this system leaves, by the process `writer`
// (by default an id above Linux's highest; Windows' stay far below it: a writer that has ended).
QString WriteLeftover(qint64 writer = 99999999) {
    return FromPlatformPath(platform::kWriteLeftoverPrefix) + QString::number(writer) + "-1.tmp";
}

// Calls the test back at every pump, so that it can look at the disk in the middle of a run.
class WatchingPump : public EventPump {
public:
    std::function<void()> watch;
    void ProcessEvents() override {
        EventPump::ProcessEvents();
        if (watch) {
            watch();
        }
    }
};

QStringList RunRecordsBelow(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.run")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << it.next();
    }
    return found;
}

// A second Quorvel stands in for the window whose run is under way: this test program, started again
// with this switch, takes the lock of a profile folder's backups folder and holds it until its input
// ends or it is killed.
constexpr char kHoldLockSwitch[] = "--hold-backups-lock";

int HoldBackupsLock(const QString& profileFolder) {
    BackupsLock lock(profileFolder);
    if (!lock.Take()) {
        return 2;
    }
    std::puts("held");
    std::fflush(stdout);
    char c = 0;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    return 0;
}

class SecondQuorvel {
public:
    explicit SecondQuorvel(const QString& profileFolder) {
        process_.start(QCoreApplication::applicationFilePath(), {kHoldLockSwitch, profileFolder});
        held_ = process_.waitForReadyRead(30000) && process_.readLine().trimmed() == "held";
    }
    ~SecondQuorvel() { Kill(); }
    SecondQuorvel(const SecondQuorvel&) = delete;
    SecondQuorvel& operator=(const SecondQuorvel&) = delete;
    bool Holds() const { return held_; }
    qint64 Id() const { return process_.processId(); }
    // Ends as a Quorvel killed in the middle of its run: its lock file stays behind.
    void Kill() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

private:
    QProcess process_;
    bool held_ = false;
};

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestUserHome> home_;
    QString profiles_; // the default profile folder
    QString base_;     // its backups folder

    // A profile folder of two files in a given state, with a backup of it as it was before a run,
    // and the run's record: a replacement of "Old" with "New" that was cut off.
    QString leaveCutOffRun(const QString& profiles, const QString& stamp, const QByteArray& first,
                           const QByteArray& second) {
        const QString backup = base_ + '/' + stamp;
        for (const QString name : {"A.sdProfile/manifest.json", "A.sdProfile/Profiles/P1/manifest.json"}) {
            [&] { QVERIFY(WriteBytes(backup + '/' + name, kBefore)); }();
        }
        [&] {
            QVERIFY(WriteBytes(profiles + "/A.sdProfile/manifest.json", first));
            QVERIFY(WriteBytes(profiles + "/A.sdProfile/Profiles/P1/manifest.json", second));
            QVERIFY(WriteBytes(profiles + "/A.sdProfile/" + WriteLeftover(), "half"));
        }();
        RunRecord record;
        record.profileFolder = QDir::toNativeSeparators(profiles);
        record.backupFolder = QDir::toNativeSeparators(backup);
        record.profileName = "Alpha";
        record.oldName = "Old";
        record.newName = "New";
        record.started = QDateTime(QDate(2024, 2, 28), QTime(9, 30, 0));
        for (const QString name : {"A.sdProfile/manifest.json", "A.sdProfile/Profiles/P1/manifest.json"}) {
            record.entries.push_back({RunRecordEntry::Change::rewrite, QDir::toNativeSeparators(name), kAfter.size(),
                                      BytesHash(kAfter.toStdString()), kBefore.size(),
                                      BytesHash(kBefore.toStdString())});
        }
        WriteRunRecord(record);
        return QDir::toNativeSeparators(backup);
    }

private slots:
    void init() {
        home_ = std::make_unique<TestUserHome>();
        profiles_ = locations::DefaultProfileFolder();
        base_ = BackupBaseFolder(profiles_);
    }
    void cleanup() { home_.reset(); }

    // The record is on the disk while the files change, and gone once Replace and Restore are done.
    void recordLivesAsLongAsTheRun() {
        QVERIFY(WriteBytes(profiles_ + "/A.sdProfile/manifest.json", kBefore));
        QVERIFY(WriteBytes(profiles_ + "/A.sdProfile/Profiles/P1/manifest.json", kBefore));
        auto pump = std::make_unique<WatchingPump>();
        WatchingPump* watching = pump.get();
        FormUnderTest form(std::move(pump));
        form->CheckBox2->setChecked(true);
        form->FormCreate();
        form.Analyse();
        form.PickCurrentName("Old");
        bool seenWhileChanging = false;
        watching->watch = [&] {
            const QString last = form.LogLines().value(form.LogLines().size() - 1);
            if (last.contains("Processing ") || last.contains("  Restoring ")) {
                seenWhileChanging = seenWhileChanging || RunRecordsBelow(base_).size() == 1;
            }
        };
        form.Replace("New");
        QVERIFY(seenWhileChanging);
        QCOMPARE(ReadBytes(profiles_ + "/A.sdProfile/manifest.json"),
                 QByteArray(R"({"Name":"Alpha","collection":"New"})"));
        QCOMPARE(RunRecordsBelow(base_), QStringList());

        seenWhileChanging = false;
        form.Restore(0);
        QVERIFY(seenWhileChanging);
        QCOMPARE(ReadBytes(profiles_ + "/A.sdProfile/manifest.json"), kBefore);
        QCOMPARE(RunRecordsBelow(base_), QStringList());
        watching->watch = nullptr;
    }

    // Left by hand: one file retargeted, one not, a temporary file. The start puts the folder back.
    void startPutsACutOffRunBack() {
        const QString backup = leaveCutOffRun(profiles_, "28.02.2024_09.30.00", kAfter, kBefore);
        FormUnderTest form;
        form->CheckBox2->setChecked(true);
        form->FormCreate();

        const QString expected = "A replacement of \"Old\" with \"New\" in profile \"Alpha\", started 28.02.2024 "
                                 "09:30:00, was cut off after 1 of 2 files; it was put back as it was. Nothing else "
                                 "was changed.\r\n\r\nThe backup made before the run lies in:\r\n" +
                                 backup;
        QCOMPARE(form.dialogs->messages(), QStringList{expected});
        QCOMPARE(form.LogLines().filter(QString(expected).replace("\r\n", " ")).size(), 1);
        QCOMPARE(TreeState(profiles_), TreeState(backup));
        QCOMPARE(RunRecordsBelow(base_), QStringList());
        QCOMPARE(form.ProfileNames(), QStringList{"Alpha"});
    }

    // Writes cut off in the backups folder (a record, a marker): the leftover of a writer that has
    // ended goes at the start, and so does one under this window's own id (a run that ended had it:
    // ids come round again, and a sandbox gives every start the same one); one whose writer still
    // runs (a second Quorvel, on folders of its own) may be a write under way.
    void startRemovesLeftoversOfEndedWritersOnly() {
        QVERIFY(WriteBytes(profiles_ + "/A.sdProfile/manifest.json", kBefore));
        const QString elsewhere = home_->Path() + "/Elsewhere/Profiles";
        QVERIFY(QDir().mkpath(elsewhere));
        SecondQuorvel writer(elsewhere);
        QVERIFY(writer.Holds());
        // An id above Linux's highest; Windows' stay far below it.
        const QString ended = base_ + '/' + WriteLeftover(99999999);
        const QString own = base_ + '/' + WriteLeftover(QCoreApplication::applicationPid());
        const QString running = base_ + '/' + WriteLeftover(writer.Id());
        for (const QString& leftover : {ended, own, running}) {
            QVERIFY(WriteBytes(leftover, "half"));
        }
        FormUnderTest form;
        form->FormCreate();

        QVERIFY(!QFile::exists(ended));
        QVERIFY(!QFile::exists(own));
        QVERIFY(QFile::exists(running));
        QCOMPARE(form.dialogs->messages(), QStringList());
        QCOMPARE(form.ProfileNames(), QStringList{"Alpha"});
    }

    // A second window started while the first one's run goes on leaves that run alone: its record,
    // its files and its temporary file stay, and the second window says why; once the first has
    // ended (killed here, as a cut-off run), the next discovery puts its folder back.
    void aSecondWindowLeavesALiveRunAlone() {
        const QString backup = leaveCutOffRun(profiles_, "28.02.2024_09.30.00", kAfter, kBefore);
        SecondQuorvel first(profiles_);
        QVERIFY2(first.Holds(), "the second process could not take the lock");
        const auto state = TreeState(profiles_);

        FormUnderTest form;
        form->FormCreate();
        QCOMPARE(form.dialogs->messages().size(), 1);
        const QString message = form.dialogs->messages().value(0);
        const QString lockFile = QDir::toNativeSeparators(BackupsLockFileOf(profiles_));
        QVERIFY2(
            message.startsWith(
                QStringLiteral("A run is under way in another Quorvel window (process %1, started ").arg(first.Id())),
            qPrintable(message));
        QVERIFY2(message.contains(RunRecordOf(backup)), qPrintable(message));
        QVERIFY2(message.contains("while it holds the lock file \"" + lockFile + "\"."), qPrintable(message));
        QCOMPARE(TreeState(profiles_), state);
        QCOMPARE(RunRecordsBelow(base_).size(), 1);
        QCOMPARE(form.ProfileNames(), QStringList{"Alpha"});

        form.Analyse();
        const QString refused = QStringLiteral("Another Quorvel window (process %1, started ").arg(first.Id());
        form.Replace("Old", "Other");
        QVERIFY2(form.dialogs->messages().last().startsWith(refused), qPrintable(form.dialogs->messages().last()));
        QVERIFY2(form.dialogs->messages().last().contains("it holds the lock file \"" + lockFile + "\"."),
                 qPrintable(form.dialogs->messages().last()));
        QCOMPARE(TreeState(profiles_), state);
        form.Restore(0);
        QVERIFY2(form.dialogs->messages().last().startsWith(refused), qPrintable(form.dialogs->messages().last()));
        QCOMPARE(TreeState(profiles_), state);
        QVERIFY(form->Button1->isEnabled());

        first.Kill();
        form.dialogs->shown.clear();
        QTest::mouseClick(form->Refresh, Qt::LeftButton);
        QVERIFY2(form.dialogs->messages().value(0).contains("it was put back as it was"),
                 qPrintable(form.dialogs->messages().join(" | ")));
        QCOMPARE(TreeState(profiles_), TreeState(backup));
        QCOMPARE(RunRecordsBelow(base_), QStringList());
        // Let go, and emptied while still held: nobody reads this window as the holder any more.
        QCOMPARE(ReadBytes(BackupsLockFileOf(profiles_)), QByteArray());
    }

    // With a record waiting and the Stream Deck application running, Yes to quitting it: it quits,
    // the folder is put back, and the application is offered back once Refresh has ended.
    void aWaitingRunIsPutBackOnceStreamDeckQuits() {
        QVERIFY(WriteBytes(profiles_ + "/A.sdProfile/manifest.json", kBefore));
        QVERIFY(WriteBytes(profiles_ + "/A.sdProfile/Profiles/P1/manifest.json", kBefore));
        auto app = std::make_shared<FakeStreamDeckApp::State>();
        FormUnderTest form(nullptr, std::make_unique<FakeStreamDeckApp>(app));
        form->FormCreate();
        const QString backup = leaveCutOffRun(profiles_, "28.02.2024_09.30.00", kAfter, kBefore);
        app->running = true;
        QTest::mouseClick(form->Refresh, Qt::LeftButton);
        QCOMPARE(app->quitRequests.size(), 1);
        QVERIFY2(form.dialogs->messages().value(0).contains("it was put back as it was"),
                 qPrintable(form.dialogs->messages().join(" | ")));
        QCOMPARE(TreeState(profiles_), TreeState(backup));
        QCOMPARE(RunRecordsBelow(base_), QStringList());
        QCOMPARE(form.dialogs->shown.back().kind, TestDialogs::Shown::AlwaysQuestion);
        QCOMPARE(app->started.size(), 1);
    }

    // With a record waiting and the Stream Deck application running, Refresh and Replace say so in a
    // message, logging off, and change nothing.
    void aWaitingRunIsSaidWhileStreamDeckRuns() {
        QVERIFY(WriteBytes(profiles_ + "/A.sdProfile/manifest.json", kBefore));
        QVERIFY(WriteBytes(profiles_ + "/A.sdProfile/Profiles/P1/manifest.json", kBefore));
        FormUnderTest form;
        form->FormCreate();
        form.Analyse();
        form.PickCurrentName("Old");
        const QString backup = leaveCutOffRun(profiles_, "28.02.2024_09.30.00", kAfter, kBefore);
        FakeStreamDeck streamDeck;
        QVERIFY(streamDeck.Running());
        const auto state = TreeState(profiles_);

        form.dialogs->answers = {false, false}; // No to quitting the application, both times
        QTest::mouseClick(form->Refresh, Qt::LeftButton);
        form.Replace("Other");
        const auto& shown = form.dialogs->shown;
        QCOMPARE(shown.size(), std::size_t{4});
        for (std::size_t i = 0; i < shown.size(); i += 2) {
            QCOMPARE(shown[i].kind, TestDialogs::Shown::Confirmation);
            QVERIFY2(shown[i].text.startsWith("A run of Quorvel was cut off and waits to be put back:\r\n" +
                                              RunRecordOf(backup) + "\r\n\r\nThe Stream Deck application is running."),
                     qPrintable(shown[i].text));
            QVERIFY2(shown[i + 1].text.startsWith("The Stream Deck application is still running"),
                     qPrintable(shown[i + 1].text));
        }
        QCOMPARE(TreeState(profiles_), state);
        QCOMPARE(RunRecordsBelow(base_).size(), 1);
        QCOMPARE(form.LogLines(), QStringList());
    }

    // A record that cannot be read says where it is and how to go on, every time, and blocks nothing:
    // Replace still runs, and "Restore backup…" stays the way back.
    void anUnreadableRecordBlocksNothing() {
        QVERIFY(WriteBytes(profiles_ + "/A.sdProfile/manifest.json", kBefore));
        const QString record = base_ + "/28.02.2024_09.30.00.run";
        QVERIFY(WriteBytes(record, "scrambled"));
        QVERIFY(QDir().mkpath(base_ + "/28.02.2024_09.30.00"));
        FormUnderTest form;
        form->FormCreate();
        const QString expected = "The note \"" + QDir::toNativeSeparators(record) +
                                 "\" says that a run of Quorvel was cut off, but it cannot be read: it was not "
                                 "written by this version of Quorvel\r\n\r\nNothing was changed. The profile folder "
                                 "as it was before that run is in the backup \"" +
                                 QDir::toNativeSeparators(base_ + "/28.02.2024_09.30.00") +
                                 "\". To go back to it, restore that backup with \"Restore backup\u2026\"; then "
                                 "delete the note, which is shown at every start until then.";
        QCOMPARE(form.dialogs->messages(), QStringList{expected});

        form.Analyse();
        form.Replace("Old", "New");
        QCOMPARE(ReadBytes(profiles_ + "/A.sdProfile/manifest.json"), kAfter);
        QVERIFY(QFile::exists(record));
    }

    // ProfilesV2 and ProfilesV3 share one backups folder: each record's own folder is put back, and
    // a file another program changed since is left alone and named.
    void eachRecordPutsBackItsOwnFolder() {
        const QString v3 = QDir::cleanPath(profiles_ + "/../ProfilesV3");
        QVERIFY(WriteBytes(profiles_ + "/A.sdProfile/manifest.json", kBefore));
        const QString backup = leaveCutOffRun(v3, "28.02.2024_09.30.00", kAfter, R"({"edited":"elsewhere"})");
        const auto v2State = TreeState(profiles_);
        FormUnderTest form;
        form->FormCreate();

        const QString message = form.dialogs->messages().value(0);
        QVERIFY2(message.contains("was cut off after 1 of 2 files; it was put back as it was."), qPrintable(message));
        QVERIFY2(message.contains("1 file was changed by another program since and was left as it is:\r\n" +
                                  QDir::toNativeSeparators(v3 + "/A.sdProfile/Profiles/P1/manifest.json")),
                 qPrintable(message));
        QCOMPARE(ReadBytes(v3 + "/A.sdProfile/manifest.json"), kBefore);
        QCOMPARE(ReadBytes(v3 + "/A.sdProfile/Profiles/P1/manifest.json"), QByteArray(R"({"edited":"elsewhere"})"));
        QVERIFY(!QFile::exists(v3 + "/A.sdProfile/" + WriteLeftover()));
        QCOMPARE(TreeState(profiles_), v2State);
        QCOMPARE(RunRecordsBelow(base_), QStringList());
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == kHoldLockSwitch) {
        const QCoreApplication app(argc, argv);
        return HoldBackupsLock(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    RecoveryTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "recovery_test.moc"
