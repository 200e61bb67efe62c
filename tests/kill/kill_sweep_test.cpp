// Replace and Restore cut off at chosen disk calls by SIGKILL (a preloaded library counts the calls
// and kills the child just before one), and recovery itself cut off the same way; then the window
// starts again on the folder. It must find exactly the folder as it was before the run, or, once the
// run's record was gone, as the run left it; no temporary file; and the message that says so.

#include "form_under_test.h"

#include "core/locations.h"
#include "core/profile_paths.h"
#include "user_home.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

using test_support::kFolderMark;
using test_support::TreeState;
using State = std::map<QString, QByteArray>;

QByteArray Manifest(const QString& name, const QString& collection) {
    return QStringLiteral(R"({"Name":"%1","Actions":{"0,0":{"Settings":{"collection":"%2"}}}})")
        .arg(name, collection)
        .toUtf8();
}

struct Call {
    QString call;
    QString path;
};

struct Child {
    bool killed = false;
    int exitCode = 0;
    QStringList messages;
    QStringList log;   // its log lines
    QString complaint; // what it said on standard error besides
};

// The child's exit code when the system makes no process id namespace (tests/kill/run_child.cpp).
constexpr int kNoNamespace = 77;

void WriteState(const QString& root, const State& state) {
    for (const auto& [path, bytes] : state) {
        if (bytes == kFolderMark) {
            QDir().mkpath(root + '/' + path);
        } else if (!test_support::WriteBytes(root + '/' + path, bytes)) {
            qFatal("cannot write %s", qPrintable(path));
        }
    }
}

QStringList Leftovers(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {".quorvel-copy-*", ".qv-*.tmp"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << it.next();
    }
    return found;
}

} // namespace

class KillSweepTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestUserHome> home_;
    QString profiles_;
    QString base_;
    QString linked_; // the other name of the profile's hard-linked file
    State before_;   // the profile folder before the run
    State backups_;  // the backups folder before the run
    // Each start as process 2 of a process id namespace of its own, as a sandbox or a container
    // starts a program: the next start has the id of the run it finds cut off.
    bool ownPidNamespace_ = false;

    // The folder as the run finds it: a profile of three pages (one of them hard-linked from
    // outside, so that it is written in place), a picture, an empty folder.
    void reset(const State& profiles, const State& backups) {
        QDir(home_->Path()).removeRecursively();
        QDir().mkpath(home_->Path());
        WriteState(profiles_, profiles);
        WriteState(base_, backups);
        linked_ = home_->Path() + "/linked.json";
        QFile::remove(linked_);
        QVERIFY(::link(QFile::encodeName(profiles_ + "/A.sdProfile/Profiles/P2/manifest.json").constData(),
                       QFile::encodeName(linked_).constData()) == 0);
    }

    Child run(const QStringList& args, long killAt, const QString& log = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", QUORVEL_KILL_LIBRARY);
        // AddressSanitizer refuses to start after a preloaded library unless told that this order is
        // meant; the counting library only passes calls on, so its checks still see every one.
        const QString asan = env.value("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + u':') + "verify_asan_link_order=0");
        env.insert("QUORVEL_KILL_ROOT", home_->Path());
        env.insert("QUORVEL_KILL_AT", QString::number(killAt));
        env.insert("QUORVEL_OWN_PID_NAMESPACE", ownPidNamespace_ ? "1" : "0");
        if (!log.isEmpty()) {
            QFile::remove(log);
            env.insert("QUORVEL_KILL_LOG", log);
        }
        process.setProcessEnvironment(env);
        process.start(QUORVEL_KILL_CHILD, args);
        Child child;
        if (!process.waitForFinished(60000)) {
            qWarning("the child did not finish");
            return child;
        }
        child.killed = process.exitStatus() == QProcess::CrashExit;
        child.exitCode = process.exitCode();
        const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        child.messages = out.isEmpty() ? QStringList() : out.split('\n');
        for (const QString& line : QString::fromUtf8(process.readAllStandardError()).split('\n')) {
            if (line.startsWith("log: ")) {
                child.log << line.mid(5);
            } else if (!line.isEmpty()) {
                child.complaint += line + '\n';
            }
        }
        return child;
    }

    static QList<Call> ReadLog(const QString& log) {
        QList<Call> calls;
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QList<QByteArray> parts = line.split('\t');
                if (parts.size() == 3) {
                    calls.append({QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2])});
                }
            }
        }
        return calls;
    }

    // The numbers (from 1) of the calls worth a kill: the marker's, the record's, the lock file's
    // (killed between its creation and the write of its holder, it is left empty), and the renames
    // into the profile folder (first, middle, last), and every `step`-th call besides.
    QList<long> KillPoints(const QList<Call>& calls, int step) const {
        QList<long> points;
        QList<long> renames;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const Call& c = calls[i];
            const bool named = c.path.endsWith(".incomplete") || c.path.endsWith(".run") || c.path.endsWith(".lock");
            if (c.call == "rename" && c.path.startsWith(profiles_ + '/')) {
                renames << i + 1;
            }
            if (named || (i + 1) % step == 0) {
                points << i + 1;
            }
        }
        if (!renames.isEmpty()) {
            points << renames.front() << renames[renames.size() / 2] << renames.back();
        }
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        return points;
    }

    static long IndexOf(const QList<Call>& calls, const QString& call, const QString& suffix) {
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls[i].call == call && calls[i].path.endsWith(suffix)) {
                return i + 1;
            }
        }
        return -1;
    }

    // The window starts again on the folder: what it must find and say.
    void verifyStart(const State& expected, bool recordWasThere, const QString& messageStart, long point) {
        const QString where = QStringLiteral("killed at call %1").arg(point);
        QStringList messages;
        QStringList log;
        if (ownPidNamespace_) {
            const Child start = run({"start"}, 0);
            QVERIFY2(!start.killed && start.exitCode == 0, qPrintable(where + ": " + start.complaint));
            messages = start.messages;
            log = start.log;
        } else {
            FormUnderTest form;
            form->CheckBox2->setChecked(true);
            form->FormCreate();
            for (const QString& message : form.dialogs->messages()) {
                messages << QString(message).replace("\r\n", " ");
            }
            log = form.LogLines();
        }
        const State found = TreeState(profiles_);
        QStringList differences;
        for (const auto& [path, bytes] : expected) {
            if (!found.contains(path) || found.at(path) != bytes) {
                differences << path + (found.contains(path) ? ": " + QString::fromUtf8(found.at(path)) : ": missing");
            }
        }
        for (const auto& [path, bytes] : found) {
            if (!expected.contains(path)) {
                differences << path + ": not expected";
            }
        }
        QVERIFY2(differences.isEmpty(), qPrintable(where + ": " + differences.join(", ")));
        QVERIFY2(Leftovers(profiles_).isEmpty(), qPrintable(where + ": " + Leftovers(profiles_).join(", ")));
        QVERIFY2(Leftovers(base_).isEmpty(), qPrintable(where + ": " + Leftovers(base_).join(", ")));
        QCOMPARE(test_support::ReadBytes(linked_), expected.at("A.sdProfile/Profiles/P2/manifest.json"));
        if (recordWasThere) {
            QVERIFY2(messages.size() == 1 && messages[0].startsWith(messageStart),
                     qPrintable(where + ": " + messages.join(" | ")));
        } else {
            QVERIFY2(messages.isEmpty(), qPrintable(where + ": " + messages.join(" | ")));
        }
        QVERIFY2(log.filter("Found the record of a run").size() == (recordWasThere ? 1 : 0), qPrintable(where));
    }

    // One command swept: a full run learns its calls; then each chosen call is a kill.
    void sweep(const QStringList& command, const State& profiles, const State& backups, const QString& messageStart) {
        const QString log = home_->Path() + "/../" + QFileInfo(home_->Path()).fileName() + ".calls";
        reset(profiles, backups);
        const State initial = TreeState(profiles_);
        const Child full = run(command, 0, log);
        QVERIFY(!full.killed);
        const State after = TreeState(profiles_);
        QVERIFY(after != initial);
        const QList<Call> calls = ReadLog(log);
        QFile::remove(log);
        const long recordWritten = IndexOf(calls, "rename", ".run");
        const long recordRemoved = IndexOf(calls, "unlink", ".run");
        QVERIFY(recordWritten > 0 && recordRemoved > recordWritten);

        // QUORVEL_KILL_EVERY=1 kills at every call (a minute or two); `make test` takes every ninth.
        const int step = qEnvironmentVariableIntValue("QUORVEL_KILL_EVERY");
        const QList<long> points = KillPoints(calls, step > 0 ? step : 9);
        qInfo("%s: %lld disk calls, record written at %ld and removed at %ld; killing at %lld of them",
              qPrintable(command.front()), static_cast<long long>(calls.size()), recordWritten, recordRemoved,
              static_cast<long long>(points.size()));
        for (const long point : points) {
            reset(profiles, backups);
            QVERIFY(run(command, point).killed);
            // Killed before its rename the record is not there; killed before its removal it is.
            const bool recordThere = point > recordWritten && point <= recordRemoved;
            verifyStart(point > recordRemoved ? after : initial, recordThere, messageStart, point);
            if (QTest::currentTestFailed()) {
                return;
            }
        }

        // Recovery cut off too, at its first change, in its middle and just before the record goes.
        const long middle = (recordWritten + recordRemoved) / 2;
        reset(profiles, backups);
        QVERIFY(run(command, middle).killed);
        QVERIFY(!run({"start"}, 0, log).killed);
        const QList<Call> recovery = ReadLog(log);
        QFile::remove(log);
        const long recoveryEnds = IndexOf(recovery, "unlink", ".run");
        QVERIFY(recoveryEnds > 1);
        for (const long point : {1L, recoveryEnds / 2 + 1, recoveryEnds}) {
            reset(profiles, backups);
            QVERIFY(run(command, middle).killed);
            QVERIFY(run({"start"}, point).killed);
            verifyStart(initial, true, messageStart, -point);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }

    static void StartsRows() {
        QTest::addColumn<bool>("ownPidNamespace");
        QTest::newRow("each start its own process id") << false;
        QTest::newRow("each start process 2 of its own namespace") << true;
    }

    // Sets up the starts as the row asks; gives why they cannot be, when the system makes no process
    // id namespace.
    QString startsAsAsked() {
        QFETCH(bool, ownPidNamespace);
        ownPidNamespace_ = ownPidNamespace;
        if (!ownPidNamespace_) {
            return {};
        }
        const Child probe = run({"start"}, 0);
        return probe.exitCode == kNoNamespace ? probe.complaint.trimmed() : QString();
    }

private slots:
    void init() {
        home_ = std::make_unique<TestUserHome>();
        profiles_ = locations::DefaultProfileFolder();
        base_ = BackupBaseFolder(profiles_);
        before_ = {};
        const QString pages[] = {"A.sdProfile/manifest.json", "A.sdProfile/Profiles/P1/manifest.json",
                                 "A.sdProfile/Profiles/P2/manifest.json", "A.sdProfile/Profiles/P3/manifest.json"};
        for (const QString& page : pages) {
            before_[page] = Manifest(QFileInfo(page).path(), "Old");
        }
        before_["A.sdProfile/Images/key.png"] = QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10);
        before_["A.sdProfile/Empty"] = kFolderMark;
    }
    void cleanup() { home_.reset(); }

    void replaceCutOffAnywhere_data() { StartsRows(); }
    void replaceCutOffAnywhere() {
        if (const QString why = startsAsAsked(); !why.isEmpty()) {
            QSKIP(qPrintable(why));
        }
        sweep({"replace", "Old", "New"}, before_, {}, "A replacement of \"Old\" with \"New\"");
    }

    // Every profile in one run: a second profile's pages are put back with the first one's.
    void replaceAllCutOffAnywhere_data() { StartsRows(); }
    void replaceAllCutOffAnywhere() {
        if (const QString why = startsAsAsked(); !why.isEmpty()) {
            QSKIP(qPrintable(why));
        }
        State two = before_;
        for (const QString& page :
             {QStringLiteral("B.sdProfile/manifest.json"), QStringLiteral("B.sdProfile/Profiles/Q1/manifest.json")}) {
            two[page] = Manifest(QFileInfo(page).path(), "old");
        }
        sweep({"replace-all", "Old", "New"}, two, {}, "A replacement of \"Old\" with \"New\"");
    }

    void restoreCutOffAnywhere_data() { StartsRows(); }
    void restoreCutOffAnywhere() {
        if (const QString why = startsAsAsked(); !why.isEmpty()) {
            QSKIP(qPrintable(why));
        }
        // The folder as a Replace left it, one page more and one less, and the backup from before.
        reset(before_, {});
        QVERIFY(!run({"replace", "Old", "New"}, 0).killed);
        State replaced = TreeState(profiles_);
        replaced.erase("A.sdProfile/Images/key.png");
        replaced["A.sdProfile/Profiles/P4/manifest.json"] = Manifest("P4", "New");
        const State backups = TreeState(base_);
        sweep({"restore", "0"}, replaced, backups, "A restore of the profile folder");
    }
};

QTEST_MAIN(KillSweepTest)
#include "kill_sweep_test.moc"
