// The run record and the recovery from it, without the window: what a record keeps, and how each
// file a cut-off run left is judged and put back.

#include "backups_folder.h"
#include "core/backup/backup_source.h"
#include "core/paths.h"
#include "core/recovery/recovery.h"
#include "core/recovery/run_record.h"
#include "core/replace/replace_run.h"
#include "core/restore/restore_plan.h"
#include "platform/error.h"
#include "platform/leftovers.h"
#include "profile_tree.h"
#ifdef __linux__
#include "posix_permissions.h"
#endif
#include "recording_hooks.h"
#include "stand_in_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using test_support::kBackupsFolderName;

using test_support::ReadBytes;
using test_support::TreeState;
using test_support::WriteBytes;

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

TEST(RunRecordTest, TextKeepsEveryFieldAndRefusesWhatItCannotRead) {
    RunRecord record;
    record.command = RunRecord::Command::replace;
    record.profileFolder = "/p/Profiles V2";
    record.backupFolder = "/p/" + kBackupsFolderName + "/01.03.2024_14.05.07";
    record.profileName = "Näme: with\nnewline %41";
    record.oldName = "Old name";
    record.newName = "New\r\nname";
    record.started = QDateTime(QDate(2024, 3, 1), QTime(14, 5, 7, 42));
    record.writer = 4242;
    record.entries.push_back(
        {RunRecordEntry::Change::rewrite, Native("A b/c d.json"), 12, BytesHash("abc"), 20, BytesHash("xyz")});
    record.entries.push_back({RunRecordEntry::Change::createFolder, "x", std::nullopt, {}, std::nullopt, {}});
    const QByteArray text = RunRecordText(record);

    const std::optional<RunRecord> back = ParseRunRecord(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(RunRecordText(*back), text);
    EXPECT_EQ(back->profileName, record.profileName);
    EXPECT_EQ(back->newName, record.newName);
    EXPECT_EQ(back->started, record.started);
    ASSERT_EQ(back->entries.size(), 2u);
    EXPECT_EQ(back->entries[0].afterHash, BytesHash("abc"));
    EXPECT_EQ(back->entries[0].beforeSize, 20);
    EXPECT_EQ(back->entries[0].beforeHash, BytesHash("xyz"));
    EXPECT_FALSE(back->entries[1].afterSize);
    EXPECT_FALSE(back->entries[1].beforeSize);
    EXPECT_EQ(back->writer, 4242);

    // A record of the version before the bytes from before were kept still reads, without them.
    QByteArray older = text;
    older.replace("before: 20 " + BytesHash("xyz").toHex() + "\n", "").replace("writer: 4242\n", "");
    const std::optional<RunRecord> olderBack = ParseRunRecord(older);
    ASSERT_TRUE(olderBack);
    EXPECT_FALSE(olderBack->entries[0].beforeSize);
    EXPECT_EQ(olderBack->writer, 0);

    // A later version may add keys; this one skips them.
    QByteArray withNewKey = text;
    withNewKey.replace("end\n", "colour: blue\nend\n");
    EXPECT_TRUE(ParseRunRecord(withNewKey));

    QByteArray laterFormat = text;
    laterFormat.replace("Quorvel run record 1", "Quorvel run record 2");
    EXPECT_FALSE(ParseRunRecord(laterFormat));
    EXPECT_FALSE(ParseRunRecord(text.left(text.size() - 4))); // no end
    EXPECT_FALSE(ParseRunRecord(QByteArray(text).replace("entry: rewrite", "entry: explode")));
}

// A Replace's profile folder and its backup, with a record as the run wrote it: three files to go
// from "before" to "after".
class RecoveryTest : public ::testing::Test {
protected:
    const QByteArray before = R"({"collection":"Old","pad":"0123456789"})";
    const QByteArray after = R"({"collection":"New"})";

    void SetUp() override {
        profiles_ = tree_.Path("ProfilesV2");
        base_ = tree_.Path(kBackupsFolderName);
        backup_ = tree_.Path(kBackupsFolderName + "/01.03.2024_14.05.07");
        record_.command = RunRecord::Command::replace;
        record_.profileFolder = profiles_;
        record_.backupFolder = backup_;
        record_.profileName = "Alpha";
        record_.oldName = "Old";
        record_.newName = "New";
        record_.started = QDateTime(QDate(2024, 3, 1), QTime(14, 5, 7));
        for (const QString name : {"A/a.json", "A/b.json", "A/c.json"}) {
            tree_.Write("ProfilesV2/" + name, before);
            tree_.Write(kBackupsFolderName + "/01.03.2024_14.05.07/" + name, before);
            record_.entries.push_back({RunRecordEntry::Change::rewrite, Native(name), after.size(),
                                       BytesHash(after.toStdString()), before.size(), BytesHash(before.toStdString())});
        }
    }

    QString File(const QString& name) const { return tree_.Path("ProfilesV2/" + name); }

    ProfileTree tree_;
    QString profiles_;
    QString base_; // the backups folder beside it
    QString backup_;
    RunRecord record_;
    RecordingHooks hooks_;
};

// What the cut-off run (or another program afterwards) left in one file, and what recovery makes of it.
TEST_F(RecoveryTest, EachFileIsJudgedByItsBytes) {
    struct Case {
        const char* what;
        QByteArray left;
        bool putBack;
    };
    const Case cases[] = {
        {"not reached", before, false},
        {"written by the run", after, true},
        {"written in place, cut off before the truncation", after + before.mid(after.size()), true},
        {"changed by another program since", R"({"collection":"Elsewhere"})", false},
        {"a torn shape that is not the run's bytes", "X" + after.mid(1) + before.mid(after.size()), false},
    };
    const StandInApp stillRunning("quits");
    ASSERT_TRUE(stillRunning.Started());
    const qint64 writer = ReadBytes(stillRunning.Path() + ".running").trimmed().toLongLong();
    ASSERT_GT(writer, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(File("A/b.json"), c.left));
        ASSERT_TRUE(WriteBytes(File("A/a.json"), after));
        // Under the name a cut-off write of this system leaves.
        const QString leftover = "A/" + FromPlatformPath(platform::kWriteLeftoverPrefix) + "99999999-4.tmp";
        tree_.Write("ProfilesV2/" + leftover, "half");
        // One under this process's own id was left by an ended run that had the same id.
        const QString own = "A/" + FromPlatformPath(platform::kWriteLeftoverPrefix) +
                            QString::number(QCoreApplication::applicationPid()) + "-4.tmp";
        tree_.Write("ProfilesV2/" + own, "half");
        // One of a writer that still runs (a process of the test's own) may be another Quorvel's
        // write under way.
        const QString running =
            "A/" + FromPlatformPath(platform::kWriteLeftoverPrefix) + QString::number(writer) + "-4.tmp";
        tree_.Write("ProfilesV2/" + running, "half");
        const PutBackReport report = PutFolderBack(record_, hooks_);

        EXPECT_EQ(report.files, 3);
        EXPECT_EQ(report.putBack, c.putBack ? 2 : 1);
        EXPECT_EQ(ReadBytes(File("A/a.json")), before);
        const bool changedSince = !c.putBack && c.left != before;
        EXPECT_EQ(ReadBytes(File("A/b.json")), c.putBack ? before : c.left);
        EXPECT_EQ(report.changedSince, changedSince ? QStringList{File("A/b.json")} : QStringList());
        EXPECT_EQ(ReadBytes(File("A/c.json")), before);
        EXPECT_FALSE(QFile::exists(File(leftover)));
        EXPECT_FALSE(QFile::exists(File(own)));
        EXPECT_TRUE(QFile::remove(File(running)));
    }
}

TEST_F(RecoveryTest, RecoverRunSaysWhatItDidAndRemovesTheRecord) {
    ASSERT_TRUE(WriteBytes(File("A/a.json"), after));
    ASSERT_TRUE(WriteBytes(File("A/b.json"), after));
    WriteRunRecord(record_);
    const QString recordFile = RunRecordOf(backup_);
    ASSERT_EQ(FindRunRecords(tree_.Path(kBackupsFolderName)), QStringList{recordFile});

    const QString message = RecoverRun(recordFile, base_, "dd.MM.yyyy", "HH:mm:ss", hooks_).message;
    EXPECT_EQ(message, "A replacement of \"Old\" with \"New\" in profile \"Alpha\", started 01.03.2024 14:05:07, "
                       "was cut off after 2 of 3 files; they were put back as they were. Nothing else was "
                       "changed.\r\n\r\nThe backup made before the run lies in:\r\n" +
                           backup_);
    EXPECT_TRUE(hooks_.lines.contains("  Put back " + File("A/a.json")));
    EXPECT_TRUE(hooks_.lines.last().startsWith("A replacement of"));
    EXPECT_FALSE(QFile::exists(recordFile));
    EXPECT_EQ(ReadBytes(File("A/a.json")), before);
}

// The folder cannot be put right: nothing changes, the record stays for the next start, and the
// message says why.
TEST_F(RecoveryTest, NothingChangesWhenTheFolderCannotBePutRight) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"backup missing", [&] { QDir(backup_).removeRecursively(); }, "the backup made before the run is missing"},
        {"a backup copy missing", [&] { QFile::remove(backup_ + "/A/c.json"); }, "its backup lacks"},
        {"record of a later version",
         [&] {
             QFile file(RunRecordOf(backup_));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(RunRecordText(record_)).replace(" record 1", " record 7"));
         },
         "it was not written by this version of Quorvel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(File("A/a.json"), after));
        ASSERT_TRUE(WriteBytes(backup_ + "/A/c.json", before));
        WriteRunRecord(record_);
        c.spoil();
        const auto state = TreeState(profiles_);
        const QString message = RecoverRun(RunRecordOf(backup_), base_, "dd.MM.yyyy", "HH:mm:ss", hooks_).message;
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_TRUE(message.contains("Nothing was changed")) << message.toStdString();
        EXPECT_EQ(TreeState(profiles_), state);
        EXPECT_TRUE(QFile::exists(RunRecordOf(backup_)));
        tree_.Write(kBackupsFolderName + "/01.03.2024_14.05.07/A/c.json", before);
    }
}

// A Restore's record: recovery takes back what it removed, created and rewrote, folders included, and
// a re-created file gets its backup copy's mode.
TEST_F(RecoveryTest, PutsBackARestoreWithItsFoldersAndModes) {
    const QString source = tree_.Path(kBackupsFolderName + "/source");
    tree_.Write("ProfilesV2/gone/kept.json", "old kept");
    tree_.Write(kBackupsFolderName + "/01.03.2024_14.05.07/gone/kept.json", "old kept");
    tree_.Write(kBackupsFolderName + "/source/A/a.json", after);
    tree_.Write(kBackupsFolderName + "/source/A/b.json", before);
    tree_.Write(kBackupsFolderName + "/source/A/c.json", before);
    tree_.Write(kBackupsFolderName + "/source/new/made.json", "made");
    ASSERT_TRUE(
        QFile::setPermissions(source + "/new/made.json", QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup));
#ifndef _WIN32
    ASSERT_TRUE(QFile::setPermissions(backup_ + "/gone/kept.json", QFile::ReadOwner | QFile::WriteOwner));
#endif
    const auto beforeState = TreeState(profiles_);

    RunRecord record = record_;
    record.command = RunRecord::Command::restore;
    record.sourceFolder = source;
    record.sourceMade = "02.03.2024_10.00.00";
    record.entries = PlanRestore(profiles_, ListFolder(profiles_), source, ListFolder(source));
    ApplyRestore(profiles_, source, record.entries, hooks_);
    ASSERT_EQ(TreeState(profiles_), TreeState(source));
#ifndef _WIN32
    EXPECT_EQ(QFile::permissions(profiles_ + "/new/made.json"), QFile::permissions(source + "/new/made.json"));
#endif

    const PutBackReport report = PutFolderBack(record, hooks_);
    EXPECT_EQ(TreeState(profiles_), beforeState);
    EXPECT_EQ(report.files, 3); // a.json rewritten, kept.json removed, made.json created
    EXPECT_EQ(report.putBack, 3);
#ifndef _WIN32
    EXPECT_EQ(QFile::permissions(profiles_ + "/gone/kept.json"), QFile::permissions(backup_ + "/gone/kept.json"));
#endif
}

TEST_F(RecoveryTest, IncompleteBackupLosesItsCopyLeftoversOnly) {
    tree_.Write(kBackupsFolderName + "/01.03.2024_14.05.07.incomplete", "note");
    tree_.Write(kBackupsFolderName + "/01.03.2024_14.05.07/A/.quorvel-copy-Ab12Cd", "half");
    ASSERT_EQ(FindIncompleteBackups(tree_.Path(kBackupsFolderName)), QStringList{backup_});
    EXPECT_EQ(RemoveCopyLeftovers(backup_), 1);
    EXPECT_FALSE(QFile::exists(backup_ + "/A/.quorvel-copy-Ab12Cd"));
    EXPECT_TRUE(QFile::exists(backup_ + "/A/a.json"));
}

// A backup copy that no longer holds the bytes from before is never written over a file: the folder
// is left as it is and the message names the copy. A record written before those bytes were kept
// is applied as it always was.
TEST_F(RecoveryTest, ADamagedBackupCopyIsNeverWrittenBack) {
    struct Case {
        const char* what;
        QByteArray left; // in b.json, whose copy is damaged
        bool olderRecord;
        RecoveryOutcome::Result result;
    };
    const Case cases[] = {
        {"file holds the run's bytes", after, false, RecoveryOutcome::Result::notPutBack},
        {"file never reached", before, false, RecoveryOutcome::Result::putBack},
        {"record without the bytes from before", after, true, RecoveryOutcome::Result::putBack},
    };
    const QByteArray damaged = before.left(before.size() / 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(File("A/a.json"), after));
        ASSERT_TRUE(WriteBytes(File("A/b.json"), c.left));
        ASSERT_TRUE(WriteBytes(backup_ + "/A/b.json", damaged));
        RunRecord record = record_;
        if (c.olderRecord) {
            for (RunRecordEntry& entry : record.entries) {
                entry.beforeSize.reset();
                entry.beforeHash.clear();
            }
        }
        WriteRunRecord(record);
        const auto state = TreeState(profiles_);

        const RecoveryOutcome outcome = RecoverRun(RunRecordOf(backup_), base_, "dd.MM.yyyy", "HH:mm:ss", hooks_);
        EXPECT_EQ(outcome.result, c.result) << outcome.message.toStdString();
        if (c.result == RecoveryOutcome::Result::notPutBack) {
            EXPECT_TRUE(outcome.message.contains(Native(backup_ + "/A/b.json") + "\" no longer holds the file's "
                                                                                 "content from before the run"))
                << outcome.message.toStdString();
            EXPECT_TRUE(outcome.message.contains("Nothing was changed"));
            EXPECT_EQ(TreeState(profiles_), state);
            EXPECT_TRUE(QFile::remove(RunRecordOf(backup_)));
        } else {
            EXPECT_EQ(ReadBytes(File("A/a.json")), before);
            EXPECT_EQ(ReadBytes(File("A/b.json")), c.olderRecord ? damaged : before);
            EXPECT_FALSE(QFile::exists(RunRecordOf(backup_)));
        }
        ASSERT_TRUE(WriteBytes(backup_ + "/A/b.json", before));
        ASSERT_TRUE(WriteBytes(File("A/b.json"), before));
    }
}

// A record is applied only to the folder its place implies: a data folder copied while a run was
// cut off holds a record that names the original, and neither folder may change.
TEST_F(RecoveryTest, ARecordIsAppliedOnlyWhereItLies) {
    ASSERT_TRUE(WriteBytes(File("A/a.json"), after));
    WriteRunRecord(record_);
    EXPECT_FALSE(RecordPlaceProblem(RunRecordOf(backup_), base_, record_).has_value());

    struct Case {
        const char* what;
        std::function<void(RunRecord&, QString& recordFile)> move;
        const char* problem;
    };
    const Case cases[] = {
        {"record beside another backup",
         [&](RunRecord&, QString& recordFile) { recordFile = base_ + "/02.03.2024_10.00.00.run"; }, "not the folder"},
        {"data folder copied", [&](RunRecord&, QString&) {}, "whose backups are not kept where it lies"},
        {"backup copied from another folder",
         [&](RunRecord&, QString&) {
             tree_.Write(kBackupsFolderName + "/01.03.2024_14.05.07.source",
                         SourceRecordBytes(tree_.Path("ProfilesV3")).c_str());
         },
         "its backup was copied from the profile folder"},
        {"restore from a backup elsewhere",
         [&](RunRecord& record, QString&) {
             record.command = RunRecord::Command::restore;
             record.sourceFolder = tree_.Path("elsewhere/01.01.2024_10.00.00");
         },
         "does not lie beside it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunRecord record = record_;
        QString recordFile = RunRecordOf(backup_);
        QString base = base_;
        if (QString(c.what) == "data folder copied") {
            base = tree_.Path("Copy/" + kBackupsFolderName);
            recordFile = base + "/01.03.2024_14.05.07.run";
        }
        c.move(record, recordFile);
        const std::optional<Problem> problem = RecordPlaceProblem(recordFile, base, record);
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->message.contains(c.problem)) << problem->message.toStdString();
        QFile::remove(tree_.Path(kBackupsFolderName + "/01.03.2024_14.05.07.source"));
    }

    // The copy, opened: nothing changes in either folder, and the message says where the record was
    // made and how to go on.
    for (const auto& [relative, bytes] : TreeState(tree_.Path())) {
        if (bytes == test_support::kFolderMark) {
            ASSERT_TRUE(QDir().mkpath(tree_.Path("Copy/" + relative)));
        } else {
            tree_.Write("Copy/" + relative, bytes);
        }
    }
    const auto originals = TreeState(tree_.Path());
    const RecoveryOutcome outcome =
        RecoverRun(tree_.Path("Copy/" + kBackupsFolderName + "/01.03.2024_14.05.07.run"),
                   tree_.Path("Copy/" + kBackupsFolderName), "dd.MM.yyyy", "HH:mm:ss", hooks_);
    EXPECT_EQ(outcome.result, RecoveryOutcome::Result::elsewhere);
    EXPECT_TRUE(outcome.message.contains("it was made for the profile folder \"" + profiles_ + "\""))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("Nothing was changed, here or elsewhere"));
    EXPECT_EQ(TreeState(tree_.Path()), originals);
}

// A Restore that turned a file into a folder, or a folder into a file, cut off after any of its
// steps, is put back: what it added goes before what it removed comes back.
TEST_F(RecoveryTest, PutsBackFileAndFolderSwapsCutOffAnywhere) {
    struct Case {
        const char* what;
        ProfileTree::Files was;  // the profile folder before the run (beside A/)
        ProfileTree::Files will; // the backup restored
    };
    const Case cases[] = {
        {"file becomes folder", {{"x", "file x"}}, {{"x/in.json", "in x"}, {"x/deeper/more.json", "more"}}},
        {"folder becomes file", {{"y/in.json", "in y"}, {"y/deeper/more.json", "more"}}, {{"y", "file y"}}},
    };
    for (const Case& c : cases) {
        ProfileTree tree;
        const QString profiles = tree.Path("ProfilesV3");
        const QString base = tree.Path(kBackupsFolderName);
        const QString fresh = base + "/01.03.2024_14.05.07";
        const QString source = base + "/02.03.2024_10.00.00";
        for (const auto& [path, bytes] : c.was) {
            tree.Write("ProfilesV3/" + path, bytes);
            tree.Write(kBackupsFolderName + "/01.03.2024_14.05.07/" + path, bytes);
        }
        for (const auto& [path, bytes] : c.will) {
            tree.Write(kBackupsFolderName + "/02.03.2024_10.00.00/" + path, bytes);
        }
        const auto beforeState = TreeState(profiles);
        RunRecord record;
        record.command = RunRecord::Command::restore;
        record.profileFolder = profiles;
        record.backupFolder = fresh;
        record.sourceFolder = source;
        record.entries = PlanRestore(profiles, ListFolder(profiles), source, ListFolder(source));
        NoteBytesBefore(record);
        for (std::size_t done = 0; done <= record.entries.size(); ++done) {
            SCOPED_TRACE(std::string(c.what) + ", cut off after step " + std::to_string(done));
            const std::vector<RunRecordEntry> steps(record.entries.begin(),
                                                    record.entries.begin() + static_cast<std::ptrdiff_t>(done));
            ApplyRestore(profiles, source, steps, hooks_);
            if (done == record.entries.size()) {
                EXPECT_EQ(TreeState(profiles), TreeState(source));
            }
            PutFolderBack(record, hooks_);
            EXPECT_EQ(TreeState(profiles), beforeState);
            EXPECT_EQ(ListFolder(profiles), ListFolder(fresh));
        }
    }
}

#ifdef __linux__
// The folder is put back but the record cannot be removed (its folder cannot change): the message
// says both, and the next time only the record goes.
TEST_F(RecoveryTest, PutBackWithTheRecordLeftIsSaidAsSuch) {
    ASSERT_TRUE(WriteBytes(File("A/a.json"), after));
    WriteRunRecord(record_);
    const QByteArray folder = QFile::encodeName(base_);
    if (!test_support::SetImmutable(folder.constData(), true)) {
        GTEST_SKIP() << "this file system has no immutable mark, or this user may not set it";
    }
    const RecoveryOutcome stayed = RecoverRun(RunRecordOf(backup_), base_, "dd.MM.yyyy", "HH:mm:ss", hooks_);
    test_support::SetImmutable(folder.constData(), false);

    EXPECT_EQ(stayed.result, RecoveryOutcome::Result::recordStayed);
    EXPECT_TRUE(stayed.message.contains("was cut off after 1 of 3 files; it was put back as it was."))
        << stayed.message.toStdString();
    EXPECT_TRUE(stayed.message.contains("could not be removed")) << stayed.message.toStdString();
    EXPECT_FALSE(stayed.message.contains("Nothing was changed;"));
    EXPECT_EQ(ReadBytes(File("A/a.json")), before);

    const RecoveryOutcome next = RecoverRun(RunRecordOf(backup_), base_, "dd.MM.yyyy", "HH:mm:ss", hooks_);
    EXPECT_EQ(next.result, RecoveryOutcome::Result::putBack);
    EXPECT_TRUE(next.message.contains("none needed putting back")) << next.message.toStdString();
    EXPECT_FALSE(QFile::exists(RunRecordOf(backup_)));
}
#endif

// Another program's bytes may be anything: a file read again is first held to its version, so that
// a change is reported as one rather than as a file that is no object.
TEST(ReplaceRunReread, VersionIsComparedBeforeTheContent) {
    ProfileTree tree;
    const QString file = tree.Write("a.json", R"({"collection":"Old"})");
    platform::FileVersion loaded;
    LoadObjectFile(file, loaded);
    ASSERT_TRUE(WriteBytes(file, "[1, 2, 3]"));
    platform::FileVersion reread;
    try {
        LoadObjectFile(file, reread, &loaded);
        ADD_FAILURE() << "the changed file was taken";
    } catch (const platform::FileChangedError&) {
    } catch (const platform::Error& error) {
        ADD_FAILURE() << QString::fromStdU16String(error.message()).toStdString();
    }
}

} // namespace
