// The Replace command and the backup it makes, driven through the window on real temporary folders.

#include "core/clock.h"
#include "core/locations.h"
#include "obs_collection_file.h"
#include "platform/error.h"
#ifndef _WIN32
#include "posix_permissions.h"
#endif
#include "backups_folder.h"
#include "form_under_test.h"
#include "platform/document_files.h"
#include "test_dialogs.h"
#include "tests/data/real_profiles.h"
#include "ui/form1.h"
#include "user_home.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace {

using test_support::ReadBytes;
using test_support::WriteBytes;

using test_support::kBackupsFolderName;
using test_support::kFolderMark;
using test_support::TreeState;

// Recreates a tree from the map that TreeState makes of it, where a folder is an entry whose bytes
// are kFolderMark and other entries are files. The checks are Qt Test macros, so a failed copy
// marks the test as failed and leaves this helper, but the calling test function goes on.
void CopyTree(const QString& from, const QString& to) {
    for (const auto& [relative, bytes] : TreeState(from)) {
        // The folder mark must be tested before writing: a folder's entry would otherwise become a
        // file holding the mark's bytes. Making folders explicitly also keeps empty ones in the
        // copy.
        QVERIFY2(bytes == kFolderMark ? QDir().mkpath(to + u'/' + relative) : WriteBytes(to + u'/' + relative, bytes),
                 qPrintable(relative));
    }
}

// The backup folders below the base: those that hold the copied profiles ("*.sdProfile" folders),
// found at whatever depth the stamp's date nests them.
QStringList BackupFolders(const QString& base) {
    QStringList found;
    QDirIterator it(base, {"*.sdProfile"}, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Paths relative to the base make the result independent of the temporary folder, so a
        // test can compare it with a bare stamp.
        const QString relative = QDir(base).relativeFilePath(it.next());
        // Everything before the last slash is the backup folder: "4/3/2023_2.05.09 PM/A.sdProfile"
        // gives "4/3/2023_2.05.09 PM".
        const qsizetype cut = relative.lastIndexOf(u'/');
        const QString backup = relative.left(cut);
        // A profile folder directly in the base has no slash, so cut is -1 and it is passed over.
        // A ".sdProfile" in the remaining path means a profile folder nested in another one. The
        // last test keeps a backup of several profiles from being listed once per profile.
        if (cut > 0 && !backup.contains(".sdProfile") && !found.contains(backup)) {
            found << backup;
        }
    }
    // QDirIterator promises no order, while the tests compare whole lists. Sorted,
    // "03.04.2023_14.05.09" comes before "03.04.2023_14.05.09_2", because a prefix sorts first.
    found.sort();
    return found;
}

// Reads the file again from disk, so a comparison rests on what was really written. The result can
// be tested as a condition; do that before using Root().
json::TJSONDocument LoadTree(const QString& path) {
    return json::ParseJSONValue(json::ReadJSONFileText(path.toStdU16String()));
}

// Folds the letters a to z and leaves other characters alone, so "main" and "MAIN" meet while
// "übung" and "Übung" stay different. A locale-aware upper-casing would accept more matches than
// the command is expected to make.
std::u16string AsciiUpper(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return upper;
}

// Walks the tree before and after a run side by side: they must be equal except that each pair
// named "collection", "sceneCollection" or "sceneCollectionName" (any ASCII case) whose value text was the current name
// now holds the new name as a string. Counts the replaced pairs; a mismatch is described in `why`.
bool SameButRetargeted(const json::TJSONValue& before, const json::TJSONValue& after, const std::u16string& current,
                       const std::u16string& renamed, int& replaced, QString& why) {
    // Stores the reason and yields false, so that a mismatch can be recorded and returned in one
    // statement.
    auto fail = [&](const QString& text) {
        why = text;
        return false;
    };
    // Equal kinds are settled first, which is why the branches below may use the result of
    // AsObject() or AsArray() on `after` without a test. A retargeted number, which turns into a
    // string, never gets here: its pair is handled one level up.
    if (before.Kind() != after.Kind()) {
        return fail(QStringLiteral("kinds differ"));
    }
    // Pairs are compared by position, so a run that kept the pairs but changed their order would
    // fail as well.
    if (const json::TJSONObject* b = before.AsObject()) {
        const json::TJSONObject* a = after.AsObject();
        if (b->Count() != a->Count()) {
            return fail(QStringLiteral("pair counts differ"));
        }
        for (std::size_t i = 0; i < b->Count(); ++i) {
            const json::TJSONPair& pb = b->Pairs()[i];
            const json::TJSONPair& pa = a->Pairs()[i];
            // The pair's own name must keep its exact spelling. Case is ignored further down only
            // to decide whether the pair is one that should have been retargeted.
            if (pb.Name() != pa.Name()) {
                return fail(QStringLiteral("names differ: ") + QString::fromStdU16String(std::u16string(pb.Name())));
            }
            const std::u16string name = AsciiUpper(pb.Name());
            const bool isCollection =
                name == u"COLLECTION" || name == u"SCENECOLLECTION" || name == u"SCENECOLLECTIONNAME";
            // An object or array under such a name is not a scene collection name itself; it falls
            // through to the recursion, where a "collection" inside it is still checked. Other
            // kinds are compared by their text, so the number 7 matches the current name "7".
            if (isCollection && pb.JsonValue->Kind() != json::JSONKind::Object &&
                pb.JsonValue->Kind() != json::JSONKind::Array &&
                AsciiUpper(pb.JsonValue->Value()) == AsciiUpper(current)) {
                // The new value has to be a string whatever kind the old one was, and it must
                // equal the new name exactly, with no case folding.
                if (pa.JsonValue->Kind() != json::JSONKind::String || pa.JsonValue->Value() != renamed) {
                    return fail(QStringLiteral("a matching pair was not retargeted"));
                }
                // The two values differ on purpose here, so the pair is counted and must not reach
                // the recursive comparison, which would report the change as a mismatch.
                ++replaced;
                continue;
            }
            // The same counter and reason travel down the recursion: the count adds up over the
            // whole tree, and the first mismatch comes back up with its text untouched.
            if (!SameButRetargeted(*pb.JsonValue, *pa.JsonValue, current, renamed, replaced, why)) {
                return false;
            }
        }
        return true;
    }
    // Elements have no names, so an array is never retargeted itself. The text "main show" as an
    // element of "other" must therefore stay, while objects inside the array are searched as
    // usual.
    if (const json::TJSONArray* b = before.AsArray()) {
        const json::TJSONArray* a = after.AsArray();
        if (b->Count() != a->Count()) {
            return fail(QStringLiteral("element counts differ"));
        }
        for (std::size_t i = 0; i < b->Count(); ++i) {
            if (!SameButRetargeted(*b->Items()[i], *a->Items()[i], current, renamed, replaced, why)) {
                return false;
            }
        }
        return true;
    }
    // Only values that are neither object nor array arrive here, with kinds already equal, so
    // their text decides.
    if (before.Value() != after.Value()) {
        return fail(QStringLiteral("values differ: ") + QString::fromStdU16String(before.Value()));
    }
    return true;
}

// Takes the text by value, so the removal works on a copy. QPlainTextEdit returns its lines
// separated by a bare line feed; dropping carriage returns on both sides lets the comparison
// ignore the style of line ends.
QString NoCR(QString text) {
    return text.remove(u'\r');
}

// A file the program may not write, whoever runs the test: immutable on Linux (even root cannot change
// it), read-only on Windows. False where the system has no such mark.
bool MakeUnwritable(const QString& path, bool on) {
#if defined(_WIN32)
    // setPermissions replaces the whole set of permissions, so switching the mark off has to name
    // the read permission again along with the write permission.
    return QFile::setPermissions(path, on ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
#else
    // The encoded name is a temporary that lives until the end of this statement, long enough for
    // the call that uses its pointer.
    return test_support::SetImmutable(QFile::encodeName(path).constData(), on);
#endif
}

// An entry of the folder that no one can open for reading while it lives, whoever runs the test: a
// bound Unix socket on POSIX, a file held open without sharing on Windows.
class UncopyableEntry {
public:
    // Reports failure through made() and does not throw, so a test must check made() before it
    // relies on the entry being there.
    explicit UncopyableEntry(const QString& path) {
#ifdef _WIN32
        // The share mode 0 makes other attempts to open the file fail for as long as this handle
        // is open. CREATE_ALWAYS makes the file if it does not exist yet.
        handle_ = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ, 0,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        // Binding a Unix socket to a path creates an entry of type socket in the folder. An
        // ordinary open() of such an entry fails for root too, which removing the read permission
        // would not achieve.
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        // The strict comparison keeps one byte of sun_path free for the closing zero, which the
        // zero-initialised address already holds. With 108 bytes, as on Linux, a path of up to 107
        // bytes fits; a longer one leaves the entry unmade.
        if (fd_ >= 0 && native.size() < static_cast<qsizetype>(sizeof(address.sun_path))) {
            std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
            // On success the descriptor stays open and belongs to this object, so the constructor
            // must leave before the clean-up below.
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
                return;
            }
        }
        // Reached when the path is too long, bind failed or no socket could be had. Closing the
        // descriptor and setting it to -1 makes made() say no and keeps the destructor from
        // closing it a second time.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
#endif
    }
    // Releases the handle or descriptor if there is one. On POSIX this does not remove the entry:
    // a bound socket's name stays in the folder until it is deleted with the folder.
    ~UncopyableEntry() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
#else
        if (fd_ >= 0) {
            ::close(fd_);
        }
#endif
    }
    // A copy would hold the same handle or descriptor, and both destructors would close it.
    UncopyableEntry(const UncopyableEntry&) = delete;
    UncopyableEntry& operator=(const UncopyableEntry&) = delete;
#ifdef _WIN32
    bool made() const {
        return handle_ != INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    bool made() const {
        return fd_ >= 0;
    }

private:
    int fd_ = -1;
#endif
};

} // namespace

// Each test builds small profiles below a temporary folder, works the window through analyse() and
// replace(), and then checks three things: the dialogs recorded, the log, and the bytes on disk.
// Qt Test calls init() before and cleanup() after each test function, and for each row of a
// function with a _data partner, so no state passes from one row to the next.
class ReplacementTest : public QObject {
    Q_OBJECT

private:
    // These three own what a test runs on: the temporary folder, the home folder and the window
    // with its helpers.
    std::unique_ptr<ProfileTree> tree_;
    std::unique_ptr<TestUserHome> home_;
    std::unique_ptr<FormUnderTest> under_;
    // dialogs_ and clock_ are borrowed from under_ and are valid from init() until cleanup()
    // destroys it; they must not be deleted here.
    TestDialogs* dialogs_ = nullptr;
    FixedClock* clock_ = nullptr;

    // Paths as a user types them: with the system's own delimiter (drive letters and backslashes on Windows).
    QString root() const { return tree_->Path(); }
    // The profile folder sits one level down, so that backups land inside the temporary folder.
    QString profiles() const { return tree_->Path(QStringLiteral("ProfilesV2")); }
    // The backups are expected beside ProfilesV2, not in it. A snapshot of profiles() therefore
    // stays the same when a backup is made, and tests look for the backup separately.
    QString backupBase() const { return tree_->Path(kBackupsFolderName); }
    TForm1& form() { return *under_->form; }

    // The display name is put into the JSON text without escaping, so it must not hold a quote or
    // a backslash. The manifest written here has no "collection" pair, so the pairs to replace
    // come from `files` alone.
    void makeProfile(const QString& folder, const QString& displayName, const ProfileTree::Files& files = {}) {
        tree_->Profile(QStringLiteral("ProfilesV2/") + folder,
                       QStringLiteral(R"({"Name":"%1","Version":"2.0"})").arg(displayName).toUtf8(), files);
    }

    // With such a file present the command skips its warning that the scene collection does not
    // exist. The path is checked against the temporary home before writing, so a wrongly set home
    // fails the test and does not leave a file among the user's real OBS settings.
    void createObsFile(const QString& name) {
        const QString path = test_support::ObsCollectionFile(name);
        QVERIFY2(path.startsWith(home_->Path()), qPrintable(path));
        QVERIFY2(WriteBytes(path, "{}"), qPrintable(path));
    }

    // Discovery, analysis and the pick of the current name, as the user does them.
    void analyse(const QString& displayName, const QString& current) {
        under_->RefreshFrom(profiles());
        under_->Analyse(displayName);
        under_->PickCurrentName(current);
        // Makes sure the pick took effect, since the runs that follow start from this field. A
        // failure here leaves only this helper; the calling test goes on, already marked as
        // failed.
        QCOMPARE(form().CurrentSceneCollection->text(), current);
    }

    // Forgets the dialogs of earlier steps, so a test sees just those of this run. The prepared
    // answers are not cleared, which is why tests set them before calling this.
    void replace(const QString& newName) {
        dialogs_->shown.clear();
        under_->Replace(newName);
    }

    // Cuts the leading number and exactly eight spaces from each line. What the message itself is
    // indented by survives, so tests look for "  Backup created" with its two spaces.
    QStringList logLines() const {
        QStringList lines = under_->form->Logmemo->toPlainText().split(u'\n');
        for (QString& line : lines) {
            line.remove(QRegularExpression(QStringLiteral("^\\d+ {8}")));
        }
        return lines;
    }

    // Reduces the recorded dialogs to their kinds in the order shown, so one comparison checks
    // both the sequence and the number of dialogs.
    QList<TestDialogs::Shown::Kind> kindsShown() const {
        QList<TestDialogs::Shown::Kind> kinds;
        for (const auto& s : dialogs_->shown) {
            kinds << s.kind;
        }
        return kinds;
    }

private slots:
    void init() {
        tree_ = std::make_unique<ProfileTree>();
        // The OBS scene collection files are looked for under the user's home.
        home_ = std::make_unique<TestUserHome>();
        // The folder must exist even for a test that adds its profiles by other means than
        // makeProfile().
        QDir().mkpath(profiles());
        under_ = std::make_unique<FormUnderTest>();
        dialogs_ = under_->dialogs;
        clock_ = under_->clock;
        // The clock stands still at this instant for the whole test. It gives the stamp
        // 03.04.2023_14.05.09 that the tests expect, and it makes two runs in one test fall into
        // the same second.
        clock_->now = QDateTime(QDate(2023, 4, 3), QTime(14, 5, 9));
        form().CheckBox2->click(); // logging on, so the log can be checked
        QVERIFY(form().CheckBox2->isChecked());
    }

    // Takes things down in the reverse order of init(): the window goes first, while the home and
    // the folders it worked on still exist. dialogs_ and clock_ point to nothing valid from here
    // until the next init().
    void cleanup() {
        under_.reset();
        home_.reset();
        tree_.reset();
    }

    // An empty `message` marks the row that passes the name checks; the other rows give the exact
    // text of the refusal.
    void nameChecks_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("renamed");
        QTest::addColumn<QString>("message");
        // With both names empty the message is about the new one, which fixes the order of the two
        // checks.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "New scene collection name cannot be empty";
        QTest::newRow("new empty") << "Main"
                                   << ""
                                   << "New scene collection name cannot be empty";
        QTest::newRow("current empty") << ""
                                       << "Show"
                                       << "Current scene collection name cannot be empty";
        QTest::newRow("same name") << "Main"
                                   << "Main"
                                   << "You chose the same scene collection name - nothing to change";
        QTest::newRow("only the case differs") << "Main"
                                               << "main"
                                               << "";
    }

    // Rejected names stop at their one message; names that differ only in case go on to the note.
    void nameChecks() {
        QFETCH(QString, current);
        QFETCH(QString, renamed);
        QFETCH(QString, message);
        makeProfile("A.sdProfile", "A", {{"p.json", R"({"collection":"Main"})"}});
        analyse("A", "Main");
        // Set directly after the analysis, because an empty name or one the profile does not hold
        // could not be picked from the list.
        form().CurrentSceneCollection->setText(current);
        const auto before = TreeState(profiles());
        dialogs_->answers = {false, false}; // No to whatever is asked
        replace(renamed);
        if (message.isEmpty()) {
            QVERIFY(!dialogs_->shown.empty());
            QVERIFY(dialogs_->shown.front().text.startsWith("Please note: it goes without saying"));
        } else {
            // The first check pins the message, the second rules out other kinds of dialog, such
            // as a warning or a confirmation, beside it.
            QCOMPARE(dialogs_->messages(), QStringList{message});
            QCOMPARE(dialogs_->shown.size(), std::size_t{1});
        }
        QVERIFY(TreeState(profiles()) == before);
        QVERIFY(!QFileInfo::exists(backupBase()));
    }

    // `questionsAsked` counts the warning and the confirmation, not the note that comes before
    // them. When the scene collection exists the warning falls away, so a single No already
    // answers the confirmation.
    void declined_data() {
        QTest::addColumn<bool>("obsFileExists");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questionsAsked");
        QTest::newRow("no at the warning") << false << QList<bool>{false} << 1;
        QTest::newRow("yes at the warning, no at the confirmation") << false << QList<bool>{true, false} << 2;
        QTest::newRow("scene collection exists, no at the confirmation") << true << QList<bool>{false} << 1;
    }

    // No at the warning or the confirmation: the note came first, nothing changed and no backup exists.
    void declined() {
        QFETCH(bool, obsFileExists);
        QFETCH(QList<bool>, answers);
        QFETCH(int, questionsAsked);
        // The blanks in this JSON matter: a run writes compact text, so even a rewrite that kept
        // the name would change the bytes and show up in the snapshot.
        makeProfile("A.sdProfile", "A", {{"p.json", R"({ "collection" : "Main" })"}});
        if (obsFileExists) {
            createObsFile("Show");
        }
        analyse("A", "Main");
        const auto before = TreeState(profiles());
        dialogs_->answers.assign(answers.begin(), answers.end());
        replace("Show");

        // The test's profile folder lies outside the Stream Deck application's data folder: the note
        // names its own backups folder on every system.
        const QString backupPlace = backupBase();
        QCOMPARE(dialogs_->shown.front().text,
                 "Please note: it goes without saying, that the scene collection you want to point things to, had "
                 "better exist in OBS... ;-)\r\n\r\nAlso: Quorvel will create a backup before changing anything. "
                 "You will find backups here: " +
                     backupPlace);
        // Builds the expected sequence from the row. For false, {true, false} and 2 it is message,
        // warning, confirmation; for false, {false} and 1 it ends at the warning; for true,
        // {false} and 1 the confirmation follows the note directly.
        QList<TestDialogs::Shown::Kind> expected{TestDialogs::Shown::Message};
        if (!obsFileExists) {
            expected << TestDialogs::Shown::Warning;
        }
        if (questionsAsked == 2 || obsFileExists) {
            expected << TestDialogs::Shown::Confirmation;
        }
        // Also guards the lines below: a wrong sequence ends the test here, so shown[1] is read
        // only when a second dialog exists.
        QCOMPARE(kindsShown(), expected);
        if (!obsFileExists) {
            const QString folder = QDir::toNativeSeparators(locations::ObsSceneCollectionFolder());
            QCOMPARE(dialogs_->shown[1].text, "The following OBS scene does not exist: \r\n\r\n\"Show\" (none of "
                                              "the scene collection files in " +
                                                  folder + " holds it)\r\n\r\nOk to continue?");
        }
        // The confirmation states the size of the change. One matching pair in p.json, and none in
        // the manifest, gives "1 other pair in 1 profile".
        if (expected.back() == TestDialogs::Shown::Confirmation) {
            QCOMPARE(dialogs_->shown.back().text,
                     QStringLiteral("Ok, so let' see:\r\nYou chose the stream deck profile named \"A\"\r\n\r\n"
                                    "All (or just some!) of its buttons reference scene collection \"Main\"\r\n\r\n"
                                    "We're about to change these references to scene collection named \"Show\"\r\n\r\n"
                                    "1 other pair in 1 profile will change.\r\n\r\n"
                                    "Ok to continue?"));
        }
        QVERIFY(TreeState(profiles()) == before);
        QVERIFY(!QFileInfo::exists(backupBase()));
        // After a No the typed name is still in its field, so the user can try again without
        // typing it.
        QCOMPARE(form().NewSceneCollection->text(), QStringLiteral("Show"));
    }

    // `situation` is either one of three keywords that refused() handles by name or the text to
    // put into the profile folder field. `message` is a part of the expected refusal. In both, %1
    // stands for the profile folder, which is known only once the test runs.
    void refused_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("no profile selected") << "no profile"
                                             << "No Stream Deck profile is selected.";
        QTest::newRow("another profile selected") << "other profile"
                                                  << "is not the profile analysed last";
        QTest::newRow("profile folder field changed") << "other folder"
                                                      << "does not lie in the profile folder";
        // The empty string matches none of the keywords, so it is typed into the field as it is.
        QTest::newRow("empty field") << ""
                                     << "the profile folder field is empty";
        QTest::newRow("relative field") << "ProfilesV2"
                                        << "it is not a full path";
#ifdef _WIN32
        QTest::newRow("drive root") << "C:\\"
                                    << "it is the root of a drive or of the file system";
#else
        QTest::newRow("file system root") << "/"
                                          << "it is the root of a drive or of the file system";
#endif
        QTest::newRow("several trailing delimiters")
            << QDir::toNativeSeparators("%1//") << "it ends in more than one path delimiter";
        // The path leads back to the profile folder itself, yet it is refused for its spelling: a
        // ".." is not resolved first.
        QTest::newRow("dot dot inside") << QDir::toNativeSeparators("%1/A.sdProfile/..")
                                        << "it holds the folder name \"..\"";
        QTest::newRow("missing folder") << QDir::toNativeSeparators("%1/gone")
                                        << QDir::toNativeSeparators("The specified path was not found\r\n[%1/gone]");
    }

    // Whatever would let the backup miss the files or land inside what it copies is refused with one
    // message, before any question and before anything is created.
    void refused() {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        // Two profiles are needed so that another one can be selected after A has been analysed.
        makeProfile("A.sdProfile", "A", {{"p.json", R"({"collection":"Main"})"}});
        makeProfile("B.sdProfile", "B", {{"p.json", R"({"collection":"Main"})"}});
        analyse("A", "Main");
        // Refreshing on an empty folder leaves no profile selected, while the current name from
        // the earlier analysis stays in its field. The two checks confirm this state, so the
        // refusal can only be about the missing selection and not about an empty name.
        if (situation == "no profile") {
            form().Edit1->setText(root() + "/empty");
            QDir().mkpath(root() + "/empty");
            form().Refresh->click();
            QCOMPARE(form().ComboBoxProfiles_new->ItemIndex(), -1);
            QCOMPARE(form().CurrentSceneCollection->text(), QStringLiteral("Main"));
        } else if (situation == "other profile") {
            under_->SelectProfile("B");
        } else if (situation == "other folder") {
            // The other folder is created so that the refusal comes from the profile lying
            // elsewhere, not from a missing path. There is no refresh, so the profile of the old
            // folder remains selected.
            QDir().mkpath(root() + "/other");
            form().Edit1->setText(root() + "/other");
        } else {
            form().Edit1->setText(situation.contains("%1") ? situation.arg(profiles()) : situation);
        }
        // The snapshot covers the whole temporary folder, not just the profiles, so anything
        // created beside them is noticed too. Idle lock files are left out on both sides of the
        // comparison.
        const auto before = test_support::WithoutIdleLockFiles(TreeState(root()));
        replace("Show");
        QCOMPARE(dialogs_->shown.size(), std::size_t{1});
        if (message.contains("%1")) {
            message = message.arg(profiles());
        }
        // value(0) gives an empty string when no message was recorded, so that case fails the
        // check and does not read past the end of the list.
        QVERIFY2(dialogs_->messages().value(0).contains(message), qPrintable(dialogs_->messages().value(0)));
        QVERIFY(test_support::WithoutIdleLockFiles(TreeState(root())) == before);
        QVERIFY(!QFileInfo::exists(backupBase()));
        // Looks at two more places where a backup could have landed: inside the folder to be
        // copied, and at the root of the file system, which some rows put into the field.
        QVERIFY(!QFileInfo::exists(root() + "/ProfilesV2/" + kBackupsFolderName));
        QVERIFY(!QFileInfo::exists(QDir::rootPath() + kBackupsFolderName));
    }

    void realProfiles_data() {
        QUORVEL_QTEST_REQUIRE_REAL_PROFILES();
        QTest::addColumn<QString>("fixture");
        const QString dir = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/real-profiles");
        const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Pins the number of fixtures, so a missing folder fails the test and does not just
        // shorten the table. Adding a fixture means changing this number.
        QCOMPARE(names.size(), 4);
        for (const QString& name : names) {
            QTest::newRow(qPrintable(name)) << dir + u'/' + name;
        }
    }

    // A whole run on a copy of a real profile, with one added file that references the name to
    // replace: only those references change, the backup holds the folder as it was, and the views
    // show the last object file.
    void realProfiles() {
        QFETCH(QString, fixture);
        // The run changes files, so it works on a copy and leaves the shared fixture as it is.
        CopyTree(fixture, profiles());
        const QStringList profileFolders = QDir(profiles()).entryList({"*.sdProfile"}, QDir::Dirs);
        QCOMPARE(profileFolders.size(), 1);
        const QString top = profiles() + u'/' + profileFolders.front();
        // Three pairs here must change: "collection", "sceneCollection" and "Collection" with
        // "MAIN SHOW". The "main show" in the array under "other" must stay.
        QVERIFY(WriteBytes(top + "/Profiles/Added/added.json",
                           R"({"Actions":{"0,0":{"Settings":{"collection":"Main Show","sceneCollection":"Main Show"}},)"
                           R"("1,0":{"Settings":{"Collection":"MAIN SHOW","other":["main show"]}}}})"));
        // A hidden file and a file that is not JSON show that the backup takes the whole folder
        // and not just the files the command rewrites.
        QVERIFY(WriteBytes(profiles() + "/.hidden", "hidden bytes"));
        QVERIFY(WriteBytes(top + "/notes.txt", "not JSON at all"));
        // Taken after the three files were added, because the backup has to hold them as well.
        const auto before = TreeState(profiles());
        form().Edit1->setText(profiles());
        form().Refresh->click();
        // The display name of a real profile is not known to the test, so it is read from the list
        // that this first refresh filled.
        QCOMPARE(form().ComboBoxProfiles_new->Count(), 1);
        analyse(form().ComboBoxProfiles_new->Entry(0).Text, "Main Show");
        const QStringList files = [&] {
            QStringList out;
            for (int i = 0; i < form().ListBox2->count(); ++i) {
                out << form().ListBox2->item(i)->text();
            }
            return out;
        }();
        QVERIFY(files.size() > 1);

        replace("Late Show");
        // The warning appears because no scene collection file for "Late Show" was created in the
        // test's home. No answers were set either, and the run still goes on past both questions.
        QCOMPARE(kindsShown(),
                 (QList<TestDialogs::Shown::Kind>{TestDialogs::Shown::Message, TestDialogs::Shown::Warning,
                                                  TestDialogs::Shown::Confirmation, TestDialogs::Shown::Message}));
        // The end is said: what changed, and where the backup is.
        const QString done = dialogs_->shown.back().text;
        // The number of files rewritten equals the length of the list: files without a matching
        // pair are written again too.
        QVERIFY2(done.startsWith("\"Main Show\" was replaced with \"Late Show\" in 1 profile: " +
                                 QString::number(files.size()) + " files rewritten, "),
                 qPrintable(done));
        QVERIFY2(done.endsWith(QDir::toNativeSeparators(backupBase() + "/03.04.2023_14.05.09")), qPrintable(done));

        // The backup: one new folder holding every file of the profile folder, byte for byte.
        const QStringList backups = BackupFolders(backupBase());
        QCOMPARE(backups, QStringList{"03.04.2023_14.05.09"});
        // Compares names and bytes of whole trees, so a missing, added or altered file in the
        // backup would be noticed.
        QVERIFY(TreeState(backupBase() + "/03.04.2023_14.05.09") == before);

        // Every JSON file of the list: the same tree but for the retargeted pairs.
        int replaced = 0;
        QString lastObject;
        for (const QString& file : files) {
            const QString relative = QDir(profiles()).relativeFilePath(file);
            // The file in the profile has been rewritten by now, so the backup serves as the state
            // before the run.
            const json::TJSONDocument was = LoadTree(backupBase() + "/03.04.2023_14.05.09/" + relative);
            const json::TJSONDocument is = LoadTree(file);
            QVERIFY2(was && is, qPrintable(file));
            QString why;
            // `replaced` is not reset between files; it collects the number of changed pairs over
            // the whole list.
            QVERIFY2(SameButRetargeted(*was.Root(), *is.Root(), u"Main Show", u"Late Show", replaced, why),
                     qPrintable(file + ": " + why));
            // Overwritten at each file whose top is an object, so after the loop it names the last
            // one in list order, the one the views should show.
            if (was.Root()->AsObject()) {
                lastObject = file;
            }
        }
        // These are the three pairs of the added file. The sum runs over the whole list, so it
        // also shows that the fixture brought no pair of its own holding this name.
        QCOMPARE(replaced, 3);
        // Files outside the list are not touched.
        QCOMPARE(ReadBytes(top + "/notes.txt"), QByteArray("not JSON at all"));
        QCOMPARE(ReadBytes(profiles() + "/.hidden"), QByteArray("hidden bytes"));

        // The views hold the last object file, before and after.
        const QString relative = QDir(profiles()).relativeFilePath(lastObject);
        const json::TJSONDocument was = LoadTree(backupBase() + "/03.04.2023_14.05.09/" + relative);
        const json::TJSONDocument is = LoadTree(lastObject);
        // Memo1 is compared with the tree from the backup and Memo2 with the rewritten file, both
        // formatted with the same setting of 4.
        QCOMPARE(NoCR(form().Memo1->toPlainText()), NoCR(QString::fromStdU16String(json::Format(*was.Root(), 4))));
        QCOMPARE(NoCR(form().Memo2->toPlainText()), NoCR(QString::fromStdU16String(json::Format(*is.Root(), 4))));

        const QStringList log = logLines();
        // contains() on a string list compares whole lines, not parts of them, so the wording and
        // the leading spaces are pinned exactly.
        QVERIFY(log.contains("  Backup created"));
        QVERIFY(log.contains("Now replacing all occurences of the JSON pair \"collection\":\"Main Show\" with "
                             "\"collection\":\"Late Show"));
        // One line per listed file: none was passed over and none was handled twice.
        QCOMPARE(log.filter(QRegularExpression("^Processing ")).size(), files.size());
        QVERIFY(log.contains("Replace was successful"));

        // Afterwards: the new name is gone, the current one stays, and Replace asks for a new name.
        QCOMPARE(form().NewSceneCollection->text(), QString());
        QCOMPARE(form().CurrentSceneCollection->text(), QStringLiteral("Main Show"));
        // The list of names is empty after the run, since it described the files as they were
        // before.
        QCOMPARE(form().ListBoxSceneCollections->count(), 0);
        QCOMPARE(form().ComboBoxProfiles_new->ItemIndex(), 0);
        // With the current name still in place, an empty new name is what stops this second try.
        replace(QString());
        QCOMPARE(dialogs_->messages(), QStringList{"New scene collection name cannot be empty"});
    }

    // `written` is the exact file content after the run, so the rows check the layout and the
    // escaping as well as the choice of pairs.
    void valueTable_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("renamed");
        QTest::addColumn<QByteArray>("written");
        // The value is matched by its text, and the new one is a string: 7 becomes "Seven". The
        // same 7 under "n" stays a number.
        QTest::newRow("number seven") << QByteArray(R"({"collection":7,"n":7})") << "7"
                                      << "Seven" << QByteArray(R"({"collection":"Seven","n":7})");
        // The literal true is matched by its text without regard to ASCII case, so the name "TRUE"
        // finds it.
        QTest::newRow("literal") << QByteArray(R"({"collection":true})") << "TRUE"
                                 << "Yes" << QByteArray(R"({"collection":"Yes"})");
        // The outer "collection" holds an object, so it is not replaced but searched, and the
        // inner pair changes.
        QTest::newRow("collection inside collection")
            << QByteArray(R"({"collection":{"collection":"Main"}})") << "Main"
            << "Show" << QByteArray(R"({"collection":{"collection":"Show"}})");
        QTest::newRow("name in any ASCII case")
            << QByteArray(R"({"Collection":"main","COLLECTION":"MAIN","collection":"Main"})") << "Main"
            << "Show" << QByteArray(R"({"Collection":"Show","COLLECTION":"Show","collection":"Show"})");
        // A name has to match as a whole: "collection2", "my_collection" and "sceneCollections"
        // keep their value although they contain the word.
        QTest::newRow("the other two keys; names that only contain the word")
            << QByteArray(R"({"sceneCollection":"Main","SceneCollectionName":"main","collection2":"Main",)"
                          R"("my_collection":"Main","sceneCollections":"Main"})")
            << "Main"
            << "Show"
            << QByteArray(R"({"sceneCollection":"Show","SceneCollectionName":"Show","collection2":"Main",)"
                          R"("my_collection":"Main","sceneCollections":"Main"})");
        // "übung" and "Übung" differ in a letter outside a to z, so the first pair stays and the
        // second changes.
        QTest::newRow("no folding beyond ASCII")
            << QByteArray(R"({"collection":"übung","x":{"collection":"Übung"}})") << "Übung"
            << "Show" << QByteArray(R"({"collection":"übung","x":{"collection":"Show"}})");
        QTest::newRow("arrays in arrays")
            << QByteArray(R"({"a":[[{"collection":"Main"}],[[{"b":{"collection":"mAIN"}}]],[]]})") << "Main"
            << "Show" << QByteArray(R"({"a":[[{"collection":"Show"}],[[{"b":{"collection":"Show"}}]],[]]})");
        // The byte order mark and the blanks disappear even though no pair matches. The number
        // keeps its digits as 1.50, and the slash is written as \/.
        QTest::newRow("no match, still compact")
            << QByteArray("\xEF\xBB\xBF{ \"a\" : [ 1.50 , \"x/y\" ],\r\n \"collection\" : \"Other\" }") << "Main"
            << "Show" << QByteArray("{\"a\":[1.50,\"x\\/y\"],\"collection\":\"Other\"}");
        // In the two ids the current name is replaced where it begins the text, in any case: "Main
        // Intro" becomes "Show Intro" and "MAINCam" becomes "ShowCam". "sceneItemId" is left
        // alone. "sceneId" stands before "sceneCollection", so the result must not depend on the
        // order of the pairs.
        QTest::newRow("older settings: scene and source ids follow their collection")
            << QByteArray(R"({"Actions":{"0,0":{"Settings":{"sceneId":"Main Intro","sceneCollection":"main",)"
                          R"("sourceId":"MAINCam","sceneItemId":"MainCam"}}}})")
            << "Main"
            << "Show"
            << QByteArray(R"({"Actions":{"0,0":{"Settings":{"sceneId":"Show Intro","sceneCollection":"Show",)"
                          R"("sourceId":"ShowCam","sceneItemId":"MainCam"}}}})");
        // A quote and a slash in the new name have to be escaped, or the written file would not
        // match these bytes.
        QTest::newRow("new name written as JSON") << QByteArray(R"({"collection":"Main"})") << "Main"
                                                  << "A/B \"C\"" << QByteArray("{\"collection\":\"A\\/B \\\"C\\\"\"}");
    }

    // Which pairs the walk retargets, and the bytes written for the file.
    void valueTable() {
        QFETCH(QByteArray, document);
        QFETCH(QString, current);
        QFETCH(QString, renamed);
        QFETCH(QByteArray, written);
        // A second file holds the name in any case, so that a file without a match is rewritten too.
        makeProfile("A.sdProfile", "A",
                    {{"Profiles/X/case.json", document},
                     {"Profiles/Y/match.json", QStringLiteral(R"({"collection":"%1"})").arg(current).toUtf8()}});
        analyse("A", current);
        QCOMPARE(form().CurrentSceneCollection->text(), current);
        replace(renamed);
        QVERIFY(logLines().contains("Replace was successful"));
        QCOMPARE(ReadBytes(profiles() + "/A.sdProfile/Profiles/X/case.json"), written);
    }

    // A name listed only from pairs that Replace leaves alone: said before anything happens, and no
    // backup is made.
    void nameOnlyUnderOtherPairsIsRefused() {
        // The analysis offers the name "Old" because it stands under "collectionName", but Replace
        // does not change that pair. The pair with "Main" shows that another name in the same file
        // does not count as a match.
        makeProfile("A.sdProfile", "A", {{"p.json", R"({"collectionName":"Old","collection":"Main"})"}});
        analyse("A", "Old");
        QCOMPARE(form().LabelButtons->text(), "\"Old\": No button holds this name in a pair that Replace changes");
        const auto before = TreeState(profiles());
        replace("New");
        QCOMPARE(dialogs_->messages(),
                 QStringList{"No pair that Replace changes (\"collection\", \"sceneCollection\" or "
                             "\"sceneCollectionName\") holds \"Old\" in the profiles as they were analysed last: "
                             "the name was found only under other pair names, which Replace leaves as they are, or it "
                             "has been replaced since. Analyze again to see what the profiles hold now.\r\n\r\n"
                             "Nothing was changed."});
        // The refusal is the sole dialog, so it comes ahead of the note and of both questions.
        QCOMPARE(dialogs_->shown.size(), std::size_t{1});
        QVERIFY(TreeState(profiles()) == before);
        QVERIFY(!QFileInfo::exists(backupBase()));
    }

    // Two runs within one second each get their own backup: the first one's copy of the original
    // files is not overwritten by the second.
    void twoRunsInOneSecond() {
        // The blanks tell the two backups apart: the first must hold this spelling, the second the
        // compact text that the first run wrote.
        makeProfile("A.sdProfile", "A", {{"p.json", R"({ "collection": "Main" })"}});
        analyse("A", "Main");
        replace("Show");
        // The second run needs a new analysis, because the files now hold "Show" and the earlier
        // results describe "Main".
        analyse("A", "Show");
        replace("Late");
        // The clock does not move, so both runs arrive at the same stamp and the second one gets
        // "_2" added.
        QCOMPARE(BackupFolders(backupBase()), (QStringList{"03.04.2023_14.05.09", "03.04.2023_14.05.09_2"}));
        QCOMPARE(ReadBytes(backupBase() + "/03.04.2023_14.05.09/A.sdProfile/p.json"),
                 QByteArray(R"({ "collection": "Main" })"));
        QCOMPARE(ReadBytes(backupBase() + "/03.04.2023_14.05.09_2/A.sdProfile/p.json"),
                 QByteArray(R"({"collection":"Show"})"));
        QCOMPARE(ReadBytes(profiles() + "/A.sdProfile/p.json"), QByteArray(R"({"collection":"Late"})"));
        QVERIFY(
            logLines().contains("  Backup folder is " + backupBase() + QDir::separator() + "03.04.2023_14.05.09_2"));
    }

    // An entry that cannot be copied makes the backup incomplete: the command stops with every
    // profile file as it was, says how many entries failed and where the backup lies.
    void incompleteBackup() {
        makeProfile("A.sdProfile", "A", {{"p.json", R"({"collection":"Main"})"}});
        analyse("A", "Main");
        // Must live until replace() has returned, since the entry resists reading only while this
        // object holds it open.
        const UncopyableEntry entry(profiles() + "/A.sdProfile/live.sock");
        QVERIFY(entry.made());
        // Taken once the entry exists, so that its presence does not count as a difference
        // afterwards.
        const auto before = TreeState(profiles());

        replace("Show");
        QCOMPARE(TreeState(profiles()), before);
        const QStringList messages = dialogs_->messages();
        QVERIFY(!messages.isEmpty());
        const QString& report = messages.back();
        QVERIFY2(report.startsWith("The backup is incomplete: 1 entry of the profile folder could not be copied"),
                 qPrintable(report));
        // The incomplete backup is not removed: its folder is found on disk, and the message has
        // to name that same folder.
        const QStringList leaves = BackupFolders(backupBase());
        QCOMPARE(leaves.size(), 1);
        QVERIFY(report.contains(backupBase() + QDir::separator() + leaves.front()));
        QVERIFY(report.contains("live.sock"));
        const QStringList log = logLines();
        QVERIFY(!log.contains("  Backup created"));
        QVERIFY(!log.contains("Replace was successful"));
        // The failed entry is named in the log exactly once. The dots in the pattern are escaped
        // so that they stand for themselves.
        QCOMPARE(log.filter(QRegularExpression("^  Could not copy .*live\\.sock")).size(), 1);
        QCOMPARE(form().NewSceneCollection->text(), QStringLiteral("Show"));
    }

    // The first two rows are valid JSON whose top is not an object, the third cannot be decoded.
    // In UTF-8 the byte E9 opens a sequence of three bytes, but here a quote follows it.
    void unusableFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("array at the top") << QByteArray("[1,2]") << "Invalid class typecast";
        QTest::newRow("string at the top") << QByteArray("\"Main\"\n") << "Invalid class typecast";
        QTest::newRow("not UTF-8") << QByteArray("{\"collection\":\"\xE9\"}")
                                   << "No mapping for the Unicode character exists in the target multi-byte code page";
    }

    // A file that cannot be loaded as an object stops the command before any file is rewritten and
    // before a backup is made, wherever it stands in the list. It became so after the analysis, which
    // would have stopped at it.
    void unusableFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        // The file to be spoiled has neighbours with a matching pair before and after it. Both are
        // written with blanks, so a rewrite of either one would change its bytes.
        makeProfile("A.sdProfile", "A",
                    {{"Profiles/X/first.json", R"({"collection" : "Main"})"}, // listed before its parent's files
                     {"Profiles/bad.json", "{}"},
                     {"last.json", R"({"collection" : "Main"})"}});
        analyse("A", "Main");
        QVERIFY(WriteBytes(profiles() + "/A.sdProfile/Profiles/bad.json", bytes));
        const auto before = TreeState(profiles());
        replace("Show");
        QCOMPARE(TreeState(profiles()), before);
        QVERIFY(!QFileInfo::exists(backupBase()));
        // The expected text must turn up in exactly one message: the fault is reported, and not
        // repeated.
        QVERIFY2(dialogs_->messages().filter(error).size() == 1, qPrintable(dialogs_->messages().join(" | ")));
        QVERIFY(!logLines().contains("Replace was successful"));
        QCOMPARE(form().NewSceneCollection->text(), QStringLiteral("Show"));
    }

    // A file that cannot be replaced stops the command before the backup, with every file as it was.
    void unwritableFile() {
        makeProfile(
            "A.sdProfile", "A",
            {{"Profiles/X/first.json", R"({"collection" : "Main"})"}, {"stuck.json", R"({"collection" : "Main"})"}});
        analyse("A", "Main");
        const QString stuck = profiles() + "/A.sdProfile/stuck.json";
        if (!MakeUnwritable(stuck, true)) {
            QSKIP("this file system cannot mark a file immutable");
        }
        // Runs on each way out of the function, including the early return of a failed check.
        // While the mark is set the file cannot be deleted, and the temporary folder could not be
        // cleared away.
        auto release = qScopeGuard([&] { MakeUnwritable(stuck, false); });
        const auto before = TreeState(profiles());
        replace("Show");
        QCOMPARE(TreeState(profiles()), before);
        QVERIFY(!QFileInfo::exists(backupBase()));
        QCOMPARE(dialogs_->messages().size(), 2); // the note, then the refusal
#ifdef _WIN32
        // The path as the listing gives it, and the system's own words for the reason.
        QVERIFY2(dialogs_->messages().back().startsWith(
                     "1 file of the profile cannot be written, so nothing was changed:\r\n\r\nCannot create file \"" +
                     QDir::toNativeSeparators(stuck) + "\". "),
                 qPrintable(dialogs_->messages().back()));
#else
        // "Operation not permitted" is the system's answer for an immutable file; missing write
        // permission would read "Permission denied". The whole text is compared, path included.
        QCOMPARE(dialogs_->messages().back(), "1 file of the profile cannot be written, so nothing was changed:\r\n\r\n"
                                              "Cannot create file \"" +
                                                  stuck + "\". Operation not permitted\r\n[" + stuck + "]");
#endif
    }

    // Text that is not JSON is passed over and keeps its bytes; the other files are retargeted.
    void invalidJsonKeptByteForByte() {
        // The comma before the closing brace makes this invalid JSON although it holds the name.
        // The line end at the close would be lost in a rewrite, so it helps to show that the bytes
        // were kept.
        const QByteArray broken("{\"collection\":\"Main\",}\r\n");
        makeProfile("A.sdProfile", "A",
                    {{"broken.json", broken}, {"Profiles/X/good.json", R"({ "collection":"Main" })"}});
        analyse("A", "Main");
        replace("Show");
        QCOMPARE(ReadBytes(profiles() + "/A.sdProfile/broken.json"), broken);
        QCOMPARE(ReadBytes(profiles() + "/A.sdProfile/Profiles/X/good.json"), QByteArray(R"({"collection":"Show"})"));
        QVERIFY(logLines().contains("Replace was successful"));
    }

    // A profile too large to keep every tree between the check and the change: files read again
    // for the change are retargeted the same way.
    void largeProfile() {
        QByteArray big = R"({"collection":"Main","list":[)";
        // Three million elements of two bytes each make about six million bytes of text, and far
        // more once each element is a value in a tree.
        for (int i = 0; i < 3'000'000; ++i) {
            big += "7,";
        }
        // A second match stands behind the long list, so the walk has to reach the end of the
        // file. Its lower-case spelling also needs the comparison without case.
        big += R"({"collection":"main"}]})";
        makeProfile("A.sdProfile", "A", {{"Profiles/X/big.json", big}, {"small.json", R"({ "collection":"MAIN" })"}});
        analyse("A", "Main");
        replace("Show");
        QVERIFY(logLines().contains("Replace was successful"));
        // The file is already compact, so the expected bytes follow from replacing the names in
        // the text. QByteArray::replace respects case, so each of the two spellings needs its own
        // call.
        big.replace(R"("collection":"main")", R"("collection":"Show")");
        big.replace(R"("collection":"Main")", R"("collection":"Show")");
        QCOMPARE(ReadBytes(profiles() + "/A.sdProfile/Profiles/X/big.json"), big);
        QCOMPARE(ReadBytes(profiles() + "/A.sdProfile/small.json"), QByteArray(R"({"collection":"Show"})"));
    }

    // The stamp is the date and the time joined by an underscore, with the colons of the time
    // turned into dots: "14:05:09" becomes "14.05.09".
    void stamp_data() {
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<QString>("timeFormat");
        QTest::addColumn<bool>("trailingDelimiter");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("dots") << "dd.MM.yyyy"
                              << "HH:mm:ss" << false << "03.04.2023_14.05.09";
        // A single delimiter at the end of the field is accepted and does not alter the stamp;
        // refused() covers the case of more than one.
        QTest::newRow("dots, field with trailing delimiter") << "dd.MM.yyyy"
                                                             << "HH:mm:ss" << true << "03.04.2023_14.05.09";
        // Slashes in the date are kept and become folders: the backup is "2023_2.05.09 PM" inside
        // "3" inside "4". This is why BackupFolders() searches at any depth.
        QTest::newRow("slashes nest folders") << "M/d/yyyy"
                                              << "h:mm:ss AP" << false << "4/3/2023_2.05.09 PM";
        // The quoted h is literal text in Qt's time format, so 14:05 gives "14h05".
        QTest::newRow("no colon") << "yyyy-MM-dd"
                                  << "HH'h'mm" << false << "2023-04-03_14h05";
    }

    // The backup folder is named from the user's formats at the injected instant.
    void stamp() {
        QFETCH(QString, dateFormat);
        QFETCH(QString, timeFormat);
        QFETCH(bool, trailingDelimiter);
        QFETCH(QString, stamp);
        clock_->date = dateFormat;
        clock_->time = timeFormat;
        makeProfile("A.sdProfile", "A", {{"p.json", R"({"collection":"Main"})"}});
        analyse("A", "Main");
        if (trailingDelimiter) {
            // The field is changed after the analysis, yet the run is expected to see that it
            // still means the same folder.
            form().Edit1->setText(profiles() + QDir::separator());
        }
        replace("Show");
        QCOMPARE(BackupFolders(backupBase()), QStringList{stamp});
        QCOMPARE(ReadBytes(backupBase() + '/' + stamp + "/A.sdProfile/p.json"), QByteArray(R"({"collection":"Main"})"));
        const QStringList log = logLines();
        // Finds the heading as a whole line. The four lines from there are compared together, so
        // their order is checked and no other line may stand between them.
        const int at = log.indexOf("Creating Backup first:");
        QVERIFY(at >= 0);
        QCOMPARE(
            log.mid(at, 4),
            (QStringList{"Creating Backup first:", "  Stream Deck profile folder is " + root() + QDir::separator(),
                         "  Backup folder is " + QDir::toNativeSeparators(backupBase() + QDir::separator() + stamp),
                         "  Backup created"}));
    }

    // What the user does to the window during a run does not change what the run works on.
    void runUsesWhatItStartedWith() {
        makeProfile("A.sdProfile", "A",
                    {{"p.json", R"({"collection":"Main"})"}, {"Profiles/X/q.json", R"({"collection":"Main"})"}});
        analyse("A", "Main");
        // Runs while the confirmation is on screen, which is after the command has taken its names
        // and files. If the run read the fields or the list again, it would write "Other", miss
        // the current name or find no files.
        dialogs_->onConfirm = [this] {
            form().NewSceneCollection->setText("Other");
            form().CurrentSceneCollection->setText("");
            form().ListBox2->clear();
        };
        replace("Show");
        QVERIFY(logLines().contains("Replace was successful"));
        QCOMPARE(ReadBytes(profiles() + "/A.sdProfile/p.json"), QByteArray(R"({"collection":"Show"})"));
        QCOMPARE(ReadBytes(profiles() + "/A.sdProfile/Profiles/X/q.json"), QByteArray(R"({"collection":"Show"})"));
        // The manifest was written compact and holds no matching pair, so its bytes are the same
        // after the run.
        QCOMPARE(ReadBytes(profiles() + "/A.sdProfile/manifest.json"), QByteArray(R"({"Name":"A","Version":"2.0"})"));
    }
};

// Supplies main(), which creates the application object the widgets need and then runs the private
// slots as tests. The moc output is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(ReplacementTest)
#include "replacement_tests.moc"
