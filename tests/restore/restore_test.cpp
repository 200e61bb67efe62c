// "Restore backup…" driven through the window on real temporary folders: undoing a replacement,
// removing what came later, failures put back, refusals, and the list of backups it offers.

#include "backups_folder.h"
#include "fake_stream_deck.h"
#include "form_under_test.h"
#include "platform/durability.h"
#include "user_home.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#ifdef _WIN32
#include <windows.h>
#else
#include "posix_permissions.h"

#include <QProcess>
#include <unistd.h>
#endif

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using test_support::kBackupsFolderName;
using test_support::kFolderMark;
using test_support::TreeState;

// Runs each callback, in turn, at the first pump that follows a log line starting with its text.
class PumpAtLines : public EventPump {
public:
    std::function<QStringList()> lines;
    std::deque<std::pair<QString, std::function<void()>>> steps;

    void ProcessEvents() override {
        EventPump::ProcessEvents();
        if (steps.empty() || !lines) {
            return;
        }
        const QStringList shown = lines();
        if (!shown.isEmpty() && shown.last().section("        ", 1).startsWith(steps.front().first)) {
            auto act = std::move(steps.front().second);
            steps.pop_front();
            act();
        }
    }
};

QByteArray Manifest(const QString& name, const QString& collection) {
    return QStringLiteral(R"({"Name":"%1","Actions":{"0,0":{"Settings":{"collection":"%2"}}}})")
        .arg(name, collection)
        .toUtf8();
}

} // namespace

class RestoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileTree> tree_;
    std::unique_ptr<TestUserHome> home_;
    std::unique_ptr<FormUnderTest> form_;
    PumpAtLines* pump_ = nullptr;

    QString profiles() const { return tree_->Path("ProfilesV2"); }
    QString base() const { return tree_->Path(kBackupsFolderName); }
    TForm1& form() const { return *form_->form; }
    TestDialogs& dialogs() const { return *form_->dialogs; }

    // A profile with two pages, a picture, a hidden file and an empty folder, naming "Old".
    void makeProfile() {
        tree_->Profile("ProfilesV2/A.sdProfile", Manifest("Alpha", "Old"));
        tree_->Write("ProfilesV2/A.sdProfile/Profiles/P1/manifest.json", Manifest("Page 1", "Old"));
        tree_->Write("ProfilesV2/A.sdProfile/Profiles/P2/manifest.json", Manifest("Page 2", "Old"));
        tree_->Write("ProfilesV2/A.sdProfile/Images/key.png", QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10));
        tree_->Write("ProfilesV2/.hidden.json", R"({"collection":"Old"})");
        QDir().mkpath(tree_->Path("ProfilesV2/A.sdProfile/Empty"));
    }

    // Analysis and Replace as the user runs them on a folder: every "Old" becomes "New".
    void AnalyseAndReplaceOld(const QString& folder) {
        form_->RefreshFrom(folder);
        form_->Analyse();
        const auto found = form().ListBoxSceneCollections->findItems("Old", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        form_->Replace("Old", "New");
    }

    // The same in the profile folder of makeProfile, after a backup.
    void replaceOldWithNew() {
        AnalyseAndReplaceOld(profiles());
        QVERIFY(TreeState(profiles()).at("A.sdProfile/manifest.json").contains("\"New\""));
    }

    // The same for any profile folder, the field left on it.
    void ReplaceOldWithNewIn(const QString& folder) {
        AnalyseAndReplaceOld(folder);
        QVERIFY(dialogs().messages().filter("failed").isEmpty());
    }

    FixedClock& clock() const { return *form_->clock; }

    void restore(std::optional<std::size_t> pick = 0) {
        dialogs().shown.clear();
        form_->Restore(pick);
    }

    // Another program's doing: a folder, with a file in it, where the profile's file was.
    void PutFolderAt(const QString& relative) const {
        const QString path = tree_->Path(relative);
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));
        tree_->Write(relative + "/other.json", "{}");
    }

    QStringList backupFolders() const { return QDir(base()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    // A backup folder made by hand: one profile and `extra` more files.
    void makeBackup(const QString& name, const QString& profileName, int extra = 0) {
        tree_->Profile(kBackupsFolderName + '/' + name + "/A.sdProfile", Manifest(profileName, "Old"));
        for (int i = 0; i < extra; ++i) {
            tree_->Write(kBackupsFolderName + '/' + name + QStringLiteral("/A.sdProfile/f%1.json").arg(i), "{}");
        }
    }

private slots:
    void init() {
        tree_ = std::make_unique<ProfileTree>();
        home_ = std::make_unique<TestUserHome>(); // no OBS files and no default profile folder of the real user
        auto pump = std::make_unique<PumpAtLines>();
        pump_ = pump.get();
        form_ = std::make_unique<FormUnderTest>(std::move(pump));
        pump_->lines = [this] { return form_->LogLines(); };
        form().CheckBox2->setChecked(true);
    }
    void cleanup() {
        platform::SetDiskStepObserver(nullptr); // a failed check returns before its own reset
        form_.reset();
        home_.reset();
        tree_.reset();
    }

    void undoesAReplacementByteForByte() {
        makeProfile();
        const auto original = TreeState(profiles());
        replaceOldWithNew();
        const auto replaced = TreeState(profiles());
        QVERIFY(replaced != original);

        restore();
        QCOMPARE(dialogs().offeredBackups.size(), std::size_t(1));
        QCOMPARE(TreeState(profiles()), original);

        // The restore's own backup holds the replaced folder, so the restore can be undone too.
        const QStringList made = backupFolders();
        QCOMPARE(made, (QStringList{"01.03.2024_14.05.07", "01.03.2024_14.05.07_2"}));
        QCOMPARE(TreeState(base() + "/01.03.2024_14.05.07_2"), replaced);
        QVERIFY(!QFile::exists(base() + "/01.03.2024_14.05.07_2.incomplete"));
        QVERIFY(dialogs().messages().last().contains("now holds what the backup made 01.03.2024_14.05.07 holds"));
        QVERIFY(form_->LogLines().last().endsWith("Found stream deck profile: Alpha"));
        QCOMPARE(form().ListBox2->count(), 0); // the old analysis described the replaced files
        QVERIFY(form().ButtonRestore->isEnabled());
    }

    // A power cut between any two of the restore's disk steps must leave every name on whole bytes:
    // each file's new bytes are on the disk (written flushed, or unflushed and then a volume sync)
    // before its name points to them, and a sync after the last rename comes while the run's record
    // is still there to put the folder back. Files rewritten, files created in a folder the backup
    // adds, and a file with a second name outside the folder, which keeps it.
    void newBytesReachTheDiskBeforeTheirNames() {
        makeProfile();
        replaceOldWithNew();
        const auto wanted = TreeState(base() + "/01.03.2024_14.05.07");
        QVERIFY(QDir(tree_->Path("ProfilesV2/A.sdProfile/Profiles/P2")).removeRecursively());
        const QString linked = tree_->Path("linked.json");
        std::filesystem::create_hard_link(
            tree_->Path("ProfilesV2/A.sdProfile/Profiles/P1/manifest.json").toStdU16String(), linked.toStdU16String());
        QStringList restored; // the files whose bytes the restore must write
        const auto present = TreeState(profiles());
        for (const auto& [file, bytes] : wanted) {
            if (bytes != kFolderMark && (!present.contains(file) || present.at(file) != bytes)) {
                restored << file;
            }
        }
        QVERIFY(restored.contains("A.sdProfile/Profiles/P1/manifest.json"));
        QVERIFY(restored.contains("A.sdProfile/Profiles/P2/manifest.json"));
        QVERIFY(restored.size() >= 3);

        struct Step {
            platform::DiskStep step;
            QString file; // relative to the profile folder
            bool recordThere;
        };
        std::vector<Step> steps;
        const QString root = QDir::fromNativeSeparators(profiles()) + '/';
        platform::SetDiskStepObserver([&](platform::DiskStep step, const std::u16string& path) {
            const QString full = QDir::fromNativeSeparators(QString::fromStdU16String(path));
            if (step == platform::DiskStep::volumeSync || full.startsWith(root)) {
                const bool record = !QDir(base()).entryList({"*.run"}, QDir::Files).isEmpty();
                steps.push_back({step, full.mid(root.size()), record});
            }
        });
        restore(0);
        platform::SetDiskStepObserver(nullptr);
        QCOMPARE(TreeState(profiles()), wanted);
        QVERIFY(dialogs().messages().last().contains("now holds what the backup made"));
        QCOMPARE(test_support::ReadBytes(linked), wanted.at("A.sdProfile/Profiles/P1/manifest.json"));

        std::size_t lastChange = 0;
        for (const QString& file : restored) {
            std::optional<std::size_t> written;
            std::optional<std::size_t> synced;
            bool flushed = false;
            bool renamed = false;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const Step& s = steps[i];
                if (s.step == platform::DiskStep::volumeSync) {
                    synced = i;
                    continue;
                }
                if (s.file != file) {
                    continue;
                }
                lastChange = std::max(lastChange, i);
                if (s.step == platform::DiskStep::rename) {
                    QVERIFY2(written && (flushed || (synced && *synced > *written)),
                             qPrintable(file + " took its name before its bytes were on the disk"));
                    renamed = true;
                } else {
                    written = i;
                    flushed = s.step == platform::DiskStep::flushedWrite;
                }
            }
            QVERIFY2(written, qPrintable(file + " was not written"));
            QVERIFY2(renamed || flushed, qPrintable(file + " was left unflushed under its name"));
        }
        const auto lastSync = std::find_if(steps.begin() + static_cast<std::ptrdiff_t>(lastChange), steps.end(),
                                           [](const Step& s) { return s.step == platform::DiskStep::volumeSync; });
        QVERIFY2(lastSync != steps.end(), "no volume sync after the last rename");
        QVERIFY2(lastSync->recordThere, "the run's record went before the last sync");
    }

    void removesWhatTheBackupLacks() {
        makeProfile();
        replaceOldWithNew();
        tree_->Write("ProfilesV2/A.sdProfile/Profiles/P3/manifest.json", Manifest("Page 3", "New"));
        tree_->Write("ProfilesV2/B.sdProfile/manifest.json", Manifest("Beta", "New"));
        QDir().mkpath(tree_->Path("ProfilesV2/Later/Empty"));
        QFile::remove(tree_->Path("ProfilesV2/A.sdProfile/Images/key.png"));
        const auto before = TreeState(profiles());

        restore(0); // Replace's backup, made before P3 and B existed
        const auto after = TreeState(profiles());
        QCOMPARE(after, TreeState(base() + "/01.03.2024_14.05.07"));
        for (const QString gone : {"A.sdProfile/Profiles/P3", "B.sdProfile", "Later"}) {
            QVERIFY2(!after.contains(gone), qPrintable(gone));
        }
        QVERIFY(after.contains("A.sdProfile/Images/key.png"));
        QCOMPARE(after.at("A.sdProfile/Empty"), kFolderMark);
        QCOMPARE(TreeState(base() + "/01.03.2024_14.05.07_2"), before);
    }

    // Another program puts a folder where a file is about to be restored: the write fails in the
    // middle, and everything done before it is undone.
    void failureInTheMiddlePutsEverythingBack() {
        makeProfile();
        replaceOldWithNew();
        tree_->Write("ProfilesV2/Added.json", "{}");
        const auto before = TreeState(profiles());
        pump_->steps.emplace_back("  Restoring ",
                                  [this] { PutFolderAt("ProfilesV2/A.sdProfile/Profiles/P2/manifest.json"); });

        restore(0);
        QVERIFY(pump_->steps.empty()); // it ran
        const auto after = TreeState(profiles());
        QCOMPARE(after, before);
        QVERIFY2(dialogs().messages().last().contains("Nothing was changed: the profile folder was put back as it was"),
                 qPrintable(dialogs().messages().last()));
        QVERIFY(dialogs().messages().last().contains(base()));
        QVERIFY(form().ButtonRestore->isEnabled());
    }

    // When even the put-back fails, the message says the folder is partly restored and names the
    // backup that holds it as it was.
    void failedPutBackNamesTheFreshBackup() {
        makeProfile();
        replaceOldWithNew();
        tree_->Write("ProfilesV2/Added.json", "{}");
        const auto before = TreeState(profiles());
        // The restore fails at its second file; the put-back at the first file it makes again.
        const QString p2 = QDir::toNativeSeparators("A.sdProfile/Profiles/P2/manifest.json");
        pump_->steps.emplace_back("  Restoring " + profiles() + QDir::separator() + p2,
                                  [this] { PutFolderAt("ProfilesV2/A.sdProfile/Profiles/P2/manifest.json"); });
        pump_->steps.emplace_back("  Restoring ", [this] { PutFolderAt("ProfilesV2/Added.json"); });

        restore(0);
        QVERIFY(pump_->steps.empty());
        const QString message = dialogs().messages().last();
        QVERIFY2(message.contains("could not be put back as it was"), qPrintable(message));
        const QString fresh = QDir::toNativeSeparators(base() + "/01.03.2024_14.05.07_2");
        QVERIFY2(message.contains(fresh), qPrintable(message));
        QCOMPARE(TreeState(fresh), before);
        QVERIFY(form().ButtonRestore->isEnabled());
    }

    void declinedOrRefusedChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("list cancelled") << "cancel";
        QTest::newRow("confirmation answered No") << "no";
        QTest::newRow("backup left incomplete") << "incomplete";
        QTest::newRow("backup holds no profile") << "no profile";
#ifndef _WIN32
        QTest::newRow("backup holds a link") << "link";
#endif
        QTest::newRow("Stream Deck running") << "running";
        QTest::newRow("Stream Deck started during the confirmation") << "started";
    }
    void declinedOrRefusedChangesNothing() {
        QFETCH(QString, kind);
        makeProfile();
        makeBackup("01.01.2024_10.00.00", "Alpha");
        tree_->Write("ProfilesV2/Added.json", "{}");
        std::unique_ptr<FakeStreamDeck> streamDeck;
        QString expected;
        if (kind == "cancel") {
            dialogs().pickedBackups.clear();
        } else if (kind == "no") {
            dialogs().answers = {false};
        } else if (kind == "incomplete") {
            tree_->Write(kBackupsFolderName + "/01.01.2024_10.00.00.incomplete", "");
            expected = "did not finish";
        } else if (kind == "no profile") {
            tree_->Write(kBackupsFolderName + "/01.01.2024_10.00.00/A.sdProfile/manifest.json", "not JSON");
            expected = "holds no Stream Deck profile";
        } else if (kind == "link") {
            QVERIFY(QFile::link("/", base() + "/01.01.2024_10.00.00/A.sdProfile/root"));
            expected = "neither a file nor a folder";
        } else if (kind == "running") {
            streamDeck = std::make_unique<FakeStreamDeck>();
            QVERIFY(streamDeck->Running());
            dialogs().answers = {false}; // No to quitting it
            expected = "Then press \"Restore backup\u2026\" again";
        } else if (kind == "started") {
            dialogs().answers = {true, false}; // Yes to the restore, No to quitting the application
            dialogs().onConfirm = [&] {
                if (!streamDeck) {
                    streamDeck = std::make_unique<FakeStreamDeck>();
                    QVERIFY(streamDeck->Running());
                }
            };
            expected = "Then press \"Restore backup\u2026\" again";
        }
        form_->RefreshFrom(profiles());
        const auto before = TreeState(tree_->Path());

        restore(kind == "cancel" ? std::nullopt : std::optional<std::size_t>(0));

        QCOMPARE(TreeState(tree_->Path()), before);
        if (!expected.isEmpty()) {
            QCOMPARE(dialogs().messages().size(), 1);
            QVERIFY2(dialogs().messages().first().contains(expected), qPrintable(dialogs().messages().first()));
            QVERIFY(dialogs().messages().first().contains("Nothing was changed", Qt::CaseInsensitive));
        } else {
            QVERIFY(dialogs().messages().isEmpty());
        }
        QVERIFY(form().ButtonRestore->isEnabled());
    }

    // A file of the chosen backup that cannot be read stops the restore before its fresh backup is
    // made, and is named as the backup's.
    void refusesAnUnreadableBackupBeforeItsFreshBackup() {
        makeProfile();
        makeBackup("01.01.2024_10.00.00", "Alpha");
        const QString unreadable = base() + "/01.01.2024_10.00.00/A.sdProfile/locked.json";
        tree_->Write(kBackupsFolderName + "/01.01.2024_10.00.00/A.sdProfile/locked.json", "{}");
        form_->RefreshFrom(profiles());
#ifdef _WIN32
        // Open without sharing, as a program that holds the file does.
        const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(unreadable).utf16()),
                                        GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        const auto release = qScopeGuard([held] { CloseHandle(held); });
#else
        if (::geteuid() != 0) {
            QSKIP("only root can make a file that the test's own user cannot read");
        }
        // The user nobody owns everything but the one file, which only root may read.
        QProcess::execute("chown", {"-R", "nobody:nogroup", tree_->Path()});
        QCOMPARE(::chown(QFile::encodeName(unreadable).constData(), 0, 0), 0);
        QVERIFY(QFile::setPermissions(unreadable, QFile::ReadOwner | QFile::WriteOwner));
        test_support::AsNobody user;
        if (!user.switched()) {
            QSKIP("cannot act as the user nobody here");
        }
#endif
        const auto before = TreeState(base());

        restore();
        QCOMPARE(dialogs().messages().size(), 1);
        const QString message = dialogs().messages().first();
        QVERIFY2(message.startsWith("The backup \"" + QDir::toNativeSeparators(base() + "/01.01.2024_10.00.00") +
                                    "\" cannot be restored: Cannot open file \"" +
                                    QDir::toNativeSeparators(unreadable) + "\""),
                 qPrintable(message));
        QVERIFY(message.contains("Nothing was changed."));
        QCOMPARE(backupFolders(), QStringList{"01.01.2024_10.00.00"});
        QCOMPARE(TreeState(base()), before);
    }

    void listsBackupsNewestFirst() {
        makeProfile();
        // Names sorted as text would put the December backup first and the "_2" one before its twin.
        // Made by hand, these backups record no profile folder.
        makeBackup("15.12.2023_23.59.59", "Alpha", 2);
        makeBackup("28.02.2024_09.00.00", "Alpha");
        makeBackup("01.03.2024_14.05.07", "Alpha", 1);
        makeBackup("01.03.2024_14.05.07_2", "Renamed");
        tree_->Profile(kBackupsFolderName + "/01.03.2024_14.05.07_2/B.sdProfile", Manifest("Beta", "Old"));
        makeBackup("02.03.2024_08.00.00", "Alpha");
        tree_->Write(kBackupsFolderName + "/02.03.2024_08.00.00.incomplete", "");
        tree_->Write(kBackupsFolderName + "/notes/readme.txt", "not a backup");
        form_->RefreshFrom(profiles());

        restore(std::nullopt);
        QList<QStringList> rows;
        for (const BackupInfo& backup : dialogs().offeredBackups) {
            rows << BackupRowTexts(backup);
        }
        const QList<QStringList> expected = {
            {"02.03.2024_08.00.00 (incomplete) (folder unknown)", "1", "Alpha"},
            {"01.03.2024_14.05.07_2 (folder unknown)", "2", "Renamed, Beta"},
            {"01.03.2024_14.05.07 (folder unknown)", "2", "Alpha"},
            {"28.02.2024_09.00.00 (folder unknown)", "1", "Alpha"},
            {"15.12.2023_23.59.59 (folder unknown)", "3", "Alpha"},
        };
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // The order of a backup's profiles is the file system's, as in discovery.
            QCOMPARE(rows[i].mid(0, 2), expected[i].mid(0, 2));
            QStringList names = rows[i][2].split(", ");
            QStringList expectedNames = expected[i][2].split(", ");
            names.sort();
            expectedNames.sort();
            QCOMPARE(names, expectedNames);
        }
        QCOMPARE(dialogs().offeredBackups[1].folder, QDir::toNativeSeparators(base() + "/01.03.2024_14.05.07_2"));
    }

    // ProfilesV2 and ProfilesV3 share one backups folder: each offers only its own backups, and one
    // made before backups recorded their folder stays offered, marked, and its confirmation says so.
    void offersOnlyTheBackupsOfTheFolderInTheField() {
        makeProfile();
        tree_->Profile("ProfilesV3/G.sdProfile", Manifest("Gamma", "Old"));
        form_->RefreshFrom(tree_->Path("ProfilesV3"));
        ReplaceOldWithNewIn(tree_->Path("ProfilesV3"));
        clock().now = clock().now.addSecs(60);
        ReplaceOldWithNewIn(profiles());
        makeBackup("01.01.2024_10.00.00", "Unrecorded");
        QVERIFY(QFile::exists(base() + "/01.03.2024_14.05.07.source"));

        const auto offered = [this] {
            restore(std::nullopt);
            QStringList rows;
            for (const BackupInfo& backup : dialogs().offeredBackups) {
                rows << BackupRowTexts(backup).join('|');
            }
            return rows;
        };
        QCOMPARE(offered(),
                 (QStringList{"01.03.2024_14.06.07|5|Alpha", "01.01.2024_10.00.00 (folder unknown)|1|Unrecorded"}));
        form_->RefreshFrom(tree_->Path("ProfilesV3"));
        QCOMPARE(offered(),
                 (QStringList{"01.03.2024_14.05.07|1|Gamma", "01.01.2024_10.00.00 (folder unknown)|1|Unrecorded"}));
#ifdef _WIN32
        form_->RefreshFrom(tree_->Path("PROFILESv3")); // the same folder to Windows
        QCOMPARE(offered().size(), 2);
#else
        // A link to the folder is the folder.
        QVERIFY(QFile::link(tree_->Path("ProfilesV3"), tree_->Path("Current")));
        form_->RefreshFrom(tree_->Path("Current"));
        QCOMPARE(offered().first(), QString("01.03.2024_14.05.07|1|Gamma"));
#endif

        form_->RefreshFrom(profiles());
        const auto before = TreeState(profiles());
        dialogs().answers = {false};
        restore(1);
        QStringList confirmations;
        for (const auto& shown : dialogs().shown) {
            if (shown.kind == TestDialogs::Shown::Confirmation) {
                confirmations << shown.text;
            }
        }
        QCOMPARE(confirmations.size(), 1);
        QVERIFY(confirmations.first().contains("This backup does not record which profile folder it was copied from"));
        QVERIFY(confirmations.first().contains("(Unrecorded)"));
        QCOMPARE(TreeState(profiles()), before);
    }

    // Today's Stream Deck profile folder: pages under Profiles/, actions under Controllers.
    void currentStreamDeckProfileReplacedAndRestored() {
        const QString v3 = tree_->Path("ProfilesV3");
        tree_->Profile("ProfilesV3/2B5C.sdProfile",
                       R"({"Name":"Stream","Version":"3.0","Device":{"Model":"20GAA9901"},"Pages":{"Current":"p1"}})");
        tree_->Write("ProfilesV3/2B5C.sdProfile/Profiles/P1/manifest.json",
                     R"({"Controllers":[{"Actions":{"0,0":{"UUID":"com.elgato.obsstudio.scene","Settings":)"
                     R"({"collection":"Old","scene":"Intro"}}},"Type":"Keypad"},{"Actions":{"0,0":)"
                     R"({"Settings":{"collection":"Dial"}}},"Type":"Encoder"}],"Icon":"","Name":""})");
        tree_->Write("ProfilesV3/2B5C.sdProfile/Profiles/P1/Images/a.png", QByteArray("\x89PNG\0", 5));
        const auto original = TreeState(v3);

        form_->RefreshFrom(v3);
        QCOMPARE(form_->ProfileNames(), QStringList{"Stream"});
        form_->Analyse();
        QStringList names;
        for (int i = 0; i < form().ListBoxSceneCollections->count(); ++i) {
            names << form().ListBoxSceneCollections->item(i)->text();
        }
        QCOMPARE(names, (QStringList{"Old", "Dial"}));

        ReplaceOldWithNewIn(v3);
        const QByteArray page = TreeState(v3).at("2B5C.sdProfile/Profiles/P1/manifest.json");
        QVERIFY(page.contains(R"("collection":"New","scene":"Intro")"));
        QVERIFY(page.contains(R"("collection":"Dial")"));

        restore();
        QCOMPARE(TreeState(v3), original);
    }

    void saysWhereItLookedWhenThereAreNone() {
        makeProfile();
        form_->RefreshFrom(profiles());
        restore();
        QCOMPARE(dialogs().messages().size(), 1);
        QVERIFY(dialogs().messages().first().contains(base()));
        QVERIFY(dialogs().offeredBackups.empty());
        QVERIFY(!QDir(base()).exists());
    }
};

QTEST_MAIN(RestoreTest)
#include "restore_test.moc"
