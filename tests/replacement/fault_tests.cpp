// Replace is all or nothing: faults at the first, a middle and the last file of a run, links, changes
// made by other programs meanwhile, permissions and names, each judged by the whole folder tree
// before and after the run.

#include "backups_folder.h"
#include "core/clock.h"
#include "core/event_pump.h"
#include "core/locations.h"
#include "fake_stream_deck.h"
#include "form_under_test.h"
#include "hooked_pump.h"
#include "platform/durability.h"
#include "posix_permissions.h"
#include "test_dialogs.h"
#include "ui/form1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The spaces matter. A run writes JSON in compact form (see Rewritten), so a file that has been
// written differs from this constant in more than the name, and comparing bytes is enough to tell
// whether a file was touched.
const QByteArray kOriginal = R"({ "Actions" : { "0,0" : { "Settings" : { "collection" : "Main" } } } })";

// What a folder tree holds (TreeState): every entry by relative path, links as links, files with
// their bytes.
using Tree = std::map<QString, QByteArray>;
using test_support::TreeState;

// The tree without one subtree.
Tree Without(Tree tree, const QString& prefix) {
    // The map came by value, so the caller's tree stays whole. The match is on the start of the
    // key, so the folder's own entry goes together with what lies below it. erase() returns the
    // following iterator, which keeps the walk valid after a removal.
    for (auto it = tree.begin(); it != tree.end();) {
        it = it->first.startsWith(prefix) ? tree.erase(it) : std::next(it);
    }
    return tree;
}

// The subtree below a prefix, keyed relative to it.
Tree Below(const Tree& tree, const QString& prefix) {
    Tree below;
    for (const auto& [key, value] : tree) {
        // The size check drops an entry equal to the prefix, which would otherwise get an empty
        // key. With the prefix "ProfilesV2/", "ProfilesV2/A.sdProfile/e.json" becomes
        // "A.sdProfile/e.json", so a folder and its backup can be compared key by key.
        if (key.startsWith(prefix) && key.size() > prefix.size()) {
            below[key.mid(prefix.size())] = value;
        }
    }
    return below;
}

// Puts the difference of two trees into one line for a failure message. The first pass finds
// entries that are gone or hold other bytes, the second finds those that came in addition. Equal
// trees give an empty string.
QString Describe(const Tree& expected, const Tree& actual) {
    QStringList lines;
    for (const auto& [key, value] : expected) {
        const auto found = actual.find(key);
        if (found == actual.end()) {
            lines << "missing: " + key;
        } else if (found->second != value) {
            // Shows the start of the bytes found, not of those expected, and cuts them at 80 so
            // that a large file does not flood the test output.
            lines << "differs: " + key + " = " + QString::fromLocal8Bit(found->second.left(80));
        }
    }
    for (const auto& [key, value] : actual) {
        if (!expected.count(key)) {
            lines << "added: " + key;
        }
    }
    return lines.join(QStringLiteral("; "));
}

using test_support::kBackupsFolderName;
using test_support::ReadBytes;
using test_support::WriteBytes;

// The compact form a run writes for kOriginal.
QByteArray Rewritten(const QString& name) {
    // The name goes in as it is, without JSON escaping, so this fits names free of quotes, slashes
    // and backslashes. The result must match the program's output byte for byte.
    return R"({"Actions":{"0,0":{"Settings":{"collection":")" + name.toUtf8() + R"("}}}})";
}

} // namespace

// Qt Test calls init before and cleanup after every data row, so a row starts with a fresh folder,
// window and clock. A test then analyses profile A, takes the tree with TreeState, starts the run
// through the window and compares the tree again. Faults that must strike in the middle of a run
// are hung on a log line (pump_) or on a disk step (SetDiskStepObserver).
class FaultTest : public QObject {
    Q_OBJECT

private:
    // Holds the temporary folder that root_ names; resetting it ends the row's folder, so the
    // window and a mount on top of it have to go first.
    std::unique_ptr<ProfileTree> tree_;
    QString root_;
    std::unique_ptr<FormUnderTest> under_;
    // This pointer and pump_ refer to objects that came with under_ or were handed to it. They are
    // set anew in init and must not be used once cleanup has reset under_.
    TestDialogs* dialogs_ = nullptr;
    HookedPump* pump_ = nullptr;
    // True from the moment a tmpfs is mounted over root_, which tells cleanup to detach it.
    bool tmpfs_ = false;

    QString profiles() const { return root_ + "/ProfilesV2"; }
    QString backupBase() const { return root_ + "/" + kBackupsFolderName; }
    // The clock set in init stands at 3 April 2023, 14:05:09, which gives this folder name. The
    // path is therefore known before the run starts.
    QString backup() const { return backupBase() + "/03.04.2023_14.05.09"; }
    TForm1& form() { return *under_->form; }

    // Profile A with files in several folders, a second profile B and a file outside both.
    void makeTree() {
        // Six files of this profile end up in the list: the five with kOriginal and the manifest,
        // which holds the name in a pair of its own. notes.txt is not among them and serves as a
        // file that has to keep its bytes.
        tree_->Profile("ProfilesV2/A.sdProfile", R"({"Name":"A","collection":"Main"})",
                       {{"Profiles/P1/a.json", kOriginal},
                        {"Profiles/P1/b.json", kOriginal},
                        {"Profiles/P2/Sub/c.json", kOriginal},
                        {"Profiles/P2/d.json", kOriginal},
                        {"e.json", kOriginal},
                        {"notes.txt", "not JSON"}});
        // B and the file outside hold the same name "Main", so a run that reached beyond the
        // selected profile would show in their bytes.
        tree_->Profile("ProfilesV2/B.sdProfile", R"({"Name":"B","collection":"Main"})", {{"x.json", kOriginal}});
        tree_->Write("outside/o.json", kOriginal);
    }

    // The order is that of a user: the folder is read, the profile analysed, and then the name
    // picked from what the analysis found. An empty argument stands for the plain profile folder;
    // a test passes another path to reach it through a link.
    void analyse(const QString& folder = {}) {
        under_->RefreshFrom(folder.isEmpty() ? profiles() : folder);
        under_->Analyse("A");
        under_->PickCurrentName("Main");
    }

    // The files in the order of the window's list. faultDuringRun relies on this being the order
    // in which a run takes them, when it works out which files come before the target.
    QStringList listedFiles() const {
        QStringList files;
        for (int i = 0; i < under_->form->ListBox2->count(); ++i) {
            files << under_->form->ListBox2->item(i)->text();
        }
        return files;
    }

    QString fileAt(const QString& position) const {
        const QStringList files = listedFiles();
        if (position == "first") {
            return files.front();
        }
        if (position == "last") {
            return files.back();
        }
        // With the six files of makeTree this is index 3, so three files come before the middle
        // one and two after it. The list must not be empty here.
        return files[files.size() / 2];
    }

    // Clears the dialogs recorded so far, so that what a test reads afterwards belongs to this run
    // and not to the analysis or an earlier run.
    void replace(const QString& newName) {
        dialogs_->shown.clear();
        under_->Replace(newName);
    }

    // The lines keep whatever the log puts in front of its text, which is why the tests look for
    // the end of a line with a pattern instead of comparing whole lines.
    QStringList log() const { return under_->form->Logmemo->toPlainText().split('\n'); }

    // Turns a full path into the form TreeState uses for its keys, so that a test can change the
    // expected entry of a file.
    QString key(const QString& path) const { return QDir(root_).relativeFilePath(path); }

    // No temporary file of a write or a copy is left anywhere.
    void verifyNoTemporaryFiles(const Tree& tree) {
        for (const auto& [relative, bytes] : tree) {
            const QByteArray path = relative.toUtf8();
            // Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole path is the
            // name. An entry directly in the root is thus checked as well.
            const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
            QVERIFY2(!name.startsWith(".qv-") && !name.startsWith(".quorvel"), path.constData());
        }
    }

    // After a run that must have changed nothing: the tree is as before (but for what the test
    // itself did to it meanwhile) and the backup, if one was made, equals the folder before the run.
    void verifyNothingChanged(const Tree& before, const Tree& expected) {
        // One snapshot serves the three checks below, so they judge the same moment. A check that
        // fails leaves this helper and marks the test as failed, but the calling test goes on with
        // its next line.
        const Tree after = TreeState(root_);
        verifyNoTemporaryFiles(after);
        // The backups folder is the one addition a failed run may leave behind, so it is taken out
        // here and judged separately below.
        const Tree outsideBackups = Without(after, kBackupsFolderName);
        QVERIFY2(outsideBackups == expected, qPrintable(Describe(expected, outsideBackups)));
        if (QFileInfo::exists(backup())) {
            const Tree backedUp = Below(after, kBackupsFolderName + "/03.04.2023_14.05.09/");
            // The backup is compared with the tree before the run, not with the expected one: it
            // was made before the fault struck, so it must not show what the test did to the files
            // later.
            const Tree profileBefore = Below(before, "ProfilesV2/");
            QVERIFY2(backedUp == profileBefore, qPrintable(Describe(profileBefore, backedUp)));
        }
    }

private slots:
    // Both environment variables are set before a path of an OBS file is asked for and before the
    // window is built, so the home that the program sees lies inside the temporary folder. It
    // therefore appears in the trees too.
    void init() {
        tree_ = std::make_unique<ProfileTree>();
        root_ = tree_->Path();
        // Others may pass through, for the runs as an unprivileged user.
        QVERIFY(QFile::setPermissions(root_, QFileDevice::Permissions(0x7777)));
        qputenv("HOME", root_.toUtf8() + "/home");
        qputenv("XDG_CONFIG_HOME", root_.toUtf8() + "/home/.config");
        // With a scene collection file for "Show" in place, a run does not stop to warn that OBS
        // has no such collection, and the one question left is the confirmation.
        QVERIFY(WriteBytes(locations::ObsSceneCollectionFile("Show"), "{}"));
        auto pump = std::make_unique<HookedPump>();
        // The plain pointer has to be taken before the move on the next line empties the
        // unique_ptr.
        pump_ = pump.get();
        under_ = std::make_unique<FormUnderTest>(std::move(pump));
        under_->clock->now = QDateTime(QDate(2023, 4, 3), QTime(14, 5, 9));
        dialogs_ = under_->dialogs;
        // The form exists once FormUnderTest is built, while the pump had to be there earlier, so
        // the pump learns of the form afterwards.
        pump_->form = under_->form.get();
        form().CheckBox2->click(); // logging on: the hook finds its moment by the log
        makeTree();
    }

    // The window goes first because it works on the folder, then the mount, then the folder
    // itself. A folder that still has a file system mounted on it cannot be removed, and
    // MNT_DETACH takes the mount away even while something in it is still open.
    void cleanup() {
        under_.reset();
        if (tmpfs_) {
            ::umount2(QFile::encodeName(root_).constData(), MNT_DETACH);
        }
        tmpfs_ = false;
        tree_.reset();
    }

    // A fault either while the files get their new bytes (staged: no file has its new bytes under its
    // name yet) or while they take their names (placed: those before it have).
    void faultDuringRun_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("placing");
        // Four faults at three positions give twelve rows for staging.
        for (const char* fault : {"changed meanwhile", "removed meanwhile", "made read-only meanwhile", "disk full"}) {
            for (const char* position : {"first", "middle", "last"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 at the %2 file, staging").arg(fault, position)))
                    << fault << position << false;
            }
        }
        // There is no "first" position here: a placing fault is triggered by the rename of the
        // file before the target, and the first file has none. Three faults at two positions give
        // six rows.
        for (const char* fault :
             {"changed meanwhile", "removed meanwhile", "changed meanwhile, and putting back the first file fails"}) {
            for (const char* position : {"middle", "last"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 at the %2 file, placing").arg(fault, position)))
                    << fault << position << true;
            }
        }
    }

    // A fault while the files are rewritten: every file rewritten before it is put back from the
    // backup, the message names the file, the reason and the backup, and says what is as it was.
    void faultDuringRun() {
        QFETCH(QString, fault);
        QFETCH(QString, position);
        QFETCH(bool, placing);
        QString newName = "Show";
        // Mounting needs root. The process first moves into a mount namespace of its own and makes
        // the mounts there private, so the small file system does not appear to the rest of the
        // machine. If a step fails, the row is skipped.
        if (fault == "disk full") {
            // A small file system of its own, filled at the moment the file is to be written.
            if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", QFile::encodeName(root_).constData(), "tmpfs", 0, "size=2m") != 0) {
                QSKIP("no tmpfs can be mounted here (needs root); the injected failures of the other rows stand in");
            }
            // Set right after the mount, so that cleanup undoes it even if a check below fails.
            // The new file system hides what init had put into the folder, so the permissions, the
            // OBS file and both profiles are made again on top of it.
            tmpfs_ = true;
            QVERIFY(QFile::setPermissions(root_, QFileDevice::Permissions(0x7777)));
            QVERIFY(WriteBytes(locations::ObsSceneCollectionFile("Show"), "{}"));
            makeTree();
            // A name that makes each file outgrow the one block it has, so a full disk refuses it.
            newName = QString(5000, u'x');
        }
        analyse();
        const QStringList files = listedFiles();
        QCOMPARE(files.size(), 6);
        const QString target = fileAt(position);
        // For a placing fault this is also the number of files that already have their new bytes
        // when the fault strikes: 3 for the middle file, 5 for the last.
        const qsizetype index = files.indexOf(target);
        const Tree before = TreeState(root_);
        // Two trees are kept: before stays as it is for judging the backup, while expected takes
        // over what the fault itself does to the folder.
        Tree expected = before;

        // Runs inside replace(), while the locals it refers to are still alive. It records in
        // expected what it changes, so that the run is not blamed for it.
        std::function<void()> action = [&] {
            if (fault == "changed meanwhile") {
                QVERIFY(WriteBytes(target, R"({"collection":"Edited elsewhere"})"));
                // The edit of the other program has to survive: the run may neither overwrite it
                // nor put the old bytes from the backup in its place.
                expected[key(target)] = R"({"collection":"Edited elsewhere"})";
            } else if (fault == "removed meanwhile") {
                QVERIFY(QFile::remove(target));
                expected.erase(key(target));
            } else if (fault == "made read-only meanwhile") {
                // The bytes stay as they are, so expected needs no change.
                QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup));
            } else if (fault == "disk full") {
                QFile ballast(root_ + "/ballast");
                QVERIFY(ballast.open(QIODevice::WriteOnly));
                const QByteArray block(4096, 'b');
                // write() may do no more than fill the buffer of QFile; flush() passes the block
                // on to the file system, where the lack of space shows. The loop ends at the first
                // of the two that fails.
                while (ballast.write(block) == block.size() && ballast.flush()) {
                }
                ballast.close();
                // Read back from the disk, since how many blocks fit before it is full is not
                // known beforehand.
                expected[key(root_ + "/ballast")] = ReadBytes(root_ + "/ballast");
            } else {
                QVERIFY(WriteBytes(target, R"({"collection":"Edited elsewhere"})"));
                expected[key(target)] = R"({"collection":"Edited elsewhere"})";
                // The target is the middle or last file here, so the first one already carries its
                // new bytes. Made read-only, it is the file that the row expects to stay
                // rewritten, and expected therefore holds the new form for it.
                QVERIFY(QFile::setPermissions(files.front(), QFile::ReadOwner));
                expected[key(files.front())] = files.front().endsWith("manifest.json")
                                                   ? QByteArray(R"({"Name":"A","collection":"Show"})")
                                                   : Rewritten("Show");
            }
        };
        // Right after the file before it took its name.
        const std::u16string previous = placing ? files[index - 1].toStdU16String() : std::u16string();
        if (placing) {
            platform::SetDiskStepObserver([&](platform::DiskStep step, const std::u16string& path) {
                if (step == platform::DiskStep::rename && path == previous && action) {
                    // exchange empties action before the call. A later rename of the same path,
                    // for instance when files are put back, then finds nothing to run.
                    std::exchange(action, nullptr)();
                }
            });
        } else {
            // While staging, the log line of the target is the signal: the pump runs its copy of
            // the action once that line has appeared.
            pump_->afterLine = "Processing " + target;
            pump_->action = action;
        }
        replace(newName);
        // The observer refers to locals of this test, so it has to be gone before the test
        // returns.
        platform::SetDiskStepObserver(nullptr);
        // An emptied action is the proof that the fault took place. While staging it is the pump's
        // copy that counts, as the local one keeps its value; while placing the pump was given
        // nothing and the local one must be empty.
        QVERIFY2(!pump_->action && (!placing || !action), "the run never reached the file");

        QVERIFY(!log().contains(QRegularExpression("Replace was successful$")));
        // value() gives an empty string for the index -1, so a run without a message fails at the
        // check below instead of reading outside the list.
        const QString message = dialogs_->messages().value(dialogs_->messages().size() - 1);
        QVERIFY2(message.contains("failed at this file:\r\n" + target), qPrintable(message));
        QVERIFY2(message.contains(backup()), qPrintable(message));
        if (fault.endsWith("putting back the first file fails")) {
            QVERIFY2(message.contains("1 file is NOT as it was and could not be put back:\r\n" + files.front()),
                     qPrintable(message));
        } else {
            // While staging no file has its new bytes under its name yet.
            const qsizetype rewritten = placing ? index : 0;
            QVERIFY2(message.contains("Nothing was changed: "), qPrintable(message));
            // The three wordings follow the number of files placed so far. A staging fault gives 0
            // and "no file had been rewritten before it"; a placing fault at the middle file gives
            // "3 files rewritten before it were put back".
            QVERIFY2(
                message.contains(rewritten == 0 ? QStringLiteral("no file had been rewritten before it")
                                 : rewritten == 1
                                     ? QStringLiteral("1 file rewritten before it was put back as it was")
                                     : QStringLiteral("%1 files rewritten before it were put back").arg(rewritten)),
                qPrintable(message));
        }
        // startsWith also takes in the row where putting back fails, since its target was changed
        // in the same way.
        if (fault.startsWith("changed meanwhile")) {
            QVERIFY2(message.contains("was changed by another program"), qPrintable(message));
        }
        if (fault == "removed meanwhile") {
            QVERIFY2(message.contains("was removed by another program"), qPrintable(message));
        }
        verifyNothingChanged(before, expected);
        // A failed run leaves the new name in its field, so the user can try again without typing
        // it.
        QCOMPARE(form().NewSceneCollection->text(), newName);
        // The window goes on: the same run again, once the fault is gone, succeeds.
        if (fault == "made read-only meanwhile") {
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
            analyse();
            replace("Show");
            // The log covers both runs, so exactly one success line means that the second run
            // succeeded and the first did not claim to.
            QCOMPARE(log().filter(QRegularExpression("Replace was successful$")).size(), 1);
            QCOMPARE(ReadBytes(target), target.endsWith("manifest.json")
                                            ? QByteArray(R"({"Name":"A","collection":"Show"})")
                                            : Rewritten("Show"));
        }
    }

    // The second column is a part of the expected message. For links it is the path below the
    // profile folder with "(a link)" behind it; a name that is not valid text cannot be quoted and
    // is described instead.
    void refusedBeforeAnyChange_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("a profile file links to a file outside") << "file link"
                                                                << "Profiles/P1/linked.json (a link)";
        QTest::newRow("a folder link inside the profile") << "folder link"
                                                          << "Profiles/Elsewhere (a link)";
        QTest::newRow("a link to the backups") << "backup link"
                                               << "Profiles/Old (a link)";
        QTest::newRow("a link loop to the profile folder") << "loop"
                                                           << "Profiles/Loop (a link)";
        QTest::newRow("a link to the root folder") << "root link"
                                                   << "Profiles/Root (a link)";
        QTest::newRow("a name that is not valid text") << "bad name"
                                                       << "(a name that is not valid text on this system)";
        QTest::newRow("a file without a write bit") << "no write bit"
                                                    << "1 file of the profile cannot be written";
        QTest::newRow("the Stream Deck application started meanwhile")
            << "stream deck"
            << "The Stream Deck application is still running";
    }

    // What would let a run write through a link, skip a file or be overwritten afterwards is refused
    // with a message that names it, before the backup and before any file changes.
    void refusedBeforeAnyChange() {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        const QString a = profiles() + "/A.sdProfile/";
        // Declared outside the branches so that the program started by the dialog hook keeps
        // running until the test ends, well past the refusal.
        std::optional<FakeStreamDeck> streamDeck;
        if (situation == "file link") {
            QVERIFY(QFile::link(root_ + "/outside/o.json", a + "Profiles/P1/linked.json"));
        } else if (situation == "folder link") {
            QVERIFY(QFile::link(root_ + "/outside", a + "Profiles/Elsewhere"));
        } else if (situation == "backup link") {
            // An older backup has to exist for this link to lead to. Writing through the link
            // would change the copy that is meant to preserve the old state.
            QVERIFY(WriteBytes(backupBase() + "/01.01.2023_10.00.00/A.sdProfile/e.json", kOriginal));
            QVERIFY(QFile::link(backupBase() + "/01.01.2023_10.00.00/A.sdProfile", a + "Profiles/Old"));
        } else if (situation == "loop") {
            // The link points to a folder above itself, so following it would lead through
            // A.sdProfile/Profiles/Loop again and again without an end.
            QVERIFY(QFile::link(profiles(), a + "Profiles/Loop"));
        } else if (situation == "root link") {
            QVERIFY(QFile::link("/", a + "Profiles/Root"));
        } else if (situation == "bad name") {
            // The single byte E9 is not valid UTF-8, so the name is put together from bytes and
            // opened with the system call instead of through a QString. The content is ordinary,
            // which leaves the name as the reason for the refusal.
            const int fd = ::open((QFile::encodeName(a) + "Profiles/caf\xE9.json").constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, kOriginal.constData(), static_cast<std::size_t>(kOriginal.size())),
                     static_cast<ssize_t>(kOriginal.size()));
            ::close(fd);
        } else if (situation == "no write bit") {
            QVERIFY(QFile::setPermissions(a + "Profiles/P2/d.json", QFile::ReadOwner | QFile::ReadGroup));
        } else if (situation == "stream deck") {
            // Started while the confirmation was open; then No to quitting it.
            dialogs_->answers = {true, false};
            // The first answer accepts the confirmation, the second declines to quit the program
            // that the hook started in between. The hook removes itself, so the second question is
            // simply answered.
            dialogs_->onConfirm = [this, &streamDeck] {
                if (!streamDeck) {
                    streamDeck.emplace();
                    QVERIFY2(streamDeck->Running(), "no waiting program to run under the Stream Deck's name");
                }
                dialogs_->onConfirm = nullptr;
            };
        }
        analyse();
        // Idle lock files are left out on both sides, so that one appearing or vanishing does not
        // count as a change.
        const Tree before = test_support::WithoutIdleLockFiles(TreeState(root_));
        replace("Show");
        const QString shown = dialogs_->messages().value(dialogs_->messages().size() - 1);
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QVERIFY2(shown.contains("Nothing was changed") || shown.contains("nothing was changed"), qPrintable(shown));
        const Tree after = test_support::WithoutIdleLockFiles(TreeState(root_));
        QVERIFY2(after == before, qPrintable(Describe(before, after)));
        QVERIFY(!QFileInfo::exists(backup()));
    }

    void succeedsWithoutTheUsualWay_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("unprivileged");
        // Five situations, once as root and once as an ordinary user, because root is not bound by
        // the permissions that make some of these cases hard.
        for (bool unprivileged : {false, true}) {
            const char* who = unprivileged ? ", as an ordinary user" : ", as root";
            for (const char* situation : {"profile folder is a link", "235-byte file name", "hard links",
                                          "read-only folder", "sticky folder of another user"}) {
                QTest::newRow(qPrintable(situation + QString(who))) << situation << unprivileged;
            }
        }
    }

    // Files that cannot take the usual way (a new file renamed over the old one) are still rewritten,
    // and the backup holds every file as it was.
    void succeedsWithoutTheUsualWay() {
        QFETCH(QString, situation);
        QFETCH(bool, unprivileged);
        const QString a = profiles() + "/A.sdProfile/";
        QString field = profiles();
        QString special;
        if (situation == "profile folder is a link") {
            field = root_ + "/Link";
            QVERIFY(QFile::link(profiles(), field));
        } else if (situation == "235-byte file name") {
            // 230 letters and ".json" make 235 bytes, 20 short of the usual limit of 255 for a
            // file name. A temporary name made by adding more than that to this one would not fit.
            special = a + "Profiles/P1/" + QString(230, u'n') + ".json";
            QVERIFY(WriteBytes(special, kOriginal));
        } else if (situation == "hard links") {
            special = a + "Profiles/P2/d.json";
            // A new file renamed over d.json would leave twin.json behind with the old bytes. The
            // checks at the end therefore look at the twin as well.
            QCOMPARE(::link(QFile::encodeName(special).constData(), QFile::encodeName(a + "twin.json").constData()), 0);
        } else if (situation == "read-only folder") {
            special = a + "Profiles/P1/a.json";
            // Read and enter, but no write: an ordinary user can neither create a file in this
            // folder nor rename one there, while the file itself can still be written.
            QVERIFY(QFile::setPermissions(a + "Profiles/P1", QFileDevice::Permissions(0x5555)));
        } else if (situation == "sticky folder of another user") {
            if (::geteuid() != 0) {
                QSKIP("only root can make the files of another user that this case needs");
            }
            special = a + "Profiles/P1/a.json";
            // In a folder with the sticky bit an ordinary user may not rename over a file when
            // both belong to someone else. Mode 0666 still lets that user write into the file.
            QCOMPARE(::chmod(QFile::encodeName(a + "Profiles/P1").constData(), 01777), 0);
            QCOMPARE(::chmod(QFile::encodeName(special).constData(), 0666), 0);
            QCOMPARE(::chown(QFile::encodeName(special).constData(), 0, 0), 0);
        }
        // Everything the run writes must be the user's to write.
        if (unprivileged) {
            QProcess::execute("chown", {"-R", "nobody:nogroup", root_});
        }
        if (situation == "sticky folder of another user") {
            // The recursive chown above gave folder and file to nobody as well, which would undo
            // the case. They go back to root here, so this has to come after it.
            QCOMPARE(::chown(QFile::encodeName(a + "Profiles/P1").constData(), 0, 0), 0);
            QCOMPARE(::chown(QFile::encodeName(special).constData(), 0, 0), 0);
        }
        // Taken when the setup is complete, so that owner, group and mode can be compared after
        // the run.
        struct stat specialBefore {};
        if (!special.isEmpty()) {
            QCOMPARE(::stat(QFile::encodeName(special).constData(), &specialBefore), 0);
        }

        // Stays empty in the rows that run as root. Otherwise the analysis, the run and the checks
        // after it happen under the other user, and the setup that needs root has to be finished
        // before this point.
        std::optional<test_support::AsNobody> user;
        if (unprivileged) {
            user.emplace();
        }
        if (unprivileged && !user->switched()) {
            QSKIP("cannot act as the user nobody here");
        }
        analyse(field);
        const Tree before = TreeState(root_);
        replace("Show");
        QVERIFY2(log().filter(QRegularExpression("Replace was successful$")).size() == 1,
                 qPrintable(dialogs_->messages().join(" | ")));
        const Tree after = TreeState(root_);
        verifyNoTemporaryFiles(after);
        // Both trees are taken from root_, so the keys begin with "ProfilesV2/" even in the row
        // where the window was given the link.
        QVERIFY(Below(after, kBackupsFolderName + "/03.04.2023_14.05.09/") == Below(before, "ProfilesV2/"));
        for (const QString& file : listedFiles()) {
            QCOMPARE(ReadBytes(file), file.endsWith("manifest.json") ? QByteArray(R"({"Name":"A","collection":"Show"})")
                                                                     : Rewritten("Show"));
        }
        QCOMPARE(ReadBytes(profiles() + "/B.sdProfile/x.json"), kOriginal);
        QCOMPARE(ReadBytes(root_ + "/outside/o.json"), kOriginal);
        if (!special.isEmpty()) {
            // However the file was rewritten, it must keep its owner, its group and its mode, the
            // sticky-folder case with a file of another user included.
            struct stat specialAfter {};
            QCOMPARE(::stat(QFile::encodeName(special).constData(), &specialAfter), 0);
            QCOMPARE(specialAfter.st_uid, specialBefore.st_uid);
            QCOMPARE(specialAfter.st_gid, specialBefore.st_gid);
            QCOMPARE(specialAfter.st_mode, specialBefore.st_mode);
        }
        if (situation == "hard links") {
            QCOMPARE(ReadBytes(a + "twin.json"), Rewritten("Show"));
            struct stat twin {};
            QCOMPARE(::stat(QFile::encodeName(a + "twin.json").constData(), &twin), 0);
            // A count of two together with the new bytes shows that both names still lead to the
            // same file.
            QCOMPARE(twin.st_nlink, nlink_t{2});
        }
        if (situation == "profile folder is a link") {
            // The window was given the link, but backup and replacement work on the folder it
            // leads to, and the log has to say so once.
            QVERIFY(log()
                        .filter(QRegularExpression("The profile folder .*/Link is a link; the backup and the "
                                                   "replacement work on .*/ProfilesV2$"))
                        .size() == 1);
        }
    }
};

// Widgets need an application object; this main creates one and runs the private slots as tests.
// The moc include below is needed because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(FaultTest)
#include "fault_tests.moc"
