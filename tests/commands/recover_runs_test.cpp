// The recovery of a cut-off run without a window: whatever a Quorvel that was killed, or a machine
// that went down, left in the lock file, no process holds it, and the run is put back at once.

#include "core/backup/backups_lock.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/recovery/recover_runs.h"
#include "core/recovery/recovery.h"
#include "core/recovery/run_record.h"
#include "fake_seams.h"
#include "platform/file_lock.h"
#include "platform/leftovers.h"
#include "profile_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

using test_support::TreeState;
using test_support::WriteBytes;

const QByteArray kBefore = R"({"Name":"Alpha","collection":"Old"})";
const QByteArray kAfter = R"({"Name":"Alpha","collection":"New"})";

struct LeftoverLock {
    const char* name;
    QByteArray content;
};

void PrintTo(const LeftoverLock& lock, std::ostream* out) {
    *out << lock.name;
}

class CutOffRun : public ::testing::Test {
public:
    QString profiles() const { return tree_.Path("ProfilesV2"); }
    QString base() const { return BackupBaseFolder(profiles()); }

    // A profile folder of two files, one rewritten and one not yet, with a write cut off in it, the
    // backup of it as it was before the run, and the run's record: a replacement of "Old" with
    // "New" that was cut off.
    QString LeaveCutOffRun() const {
        const QString backup = base() + "/28.02.2024_09.30.00";
        for (const QString name : {"A.sdProfile/manifest.json", "A.sdProfile/Profiles/P1/manifest.json"}) {
            EXPECT_TRUE(WriteBytes(backup + '/' + name, kBefore));
        }
        EXPECT_TRUE(WriteBytes(profiles() + "/A.sdProfile/manifest.json", kAfter));
        EXPECT_TRUE(WriteBytes(profiles() + "/A.sdProfile/Profiles/P1/manifest.json", kBefore));
        EXPECT_TRUE(WriteBytes(profiles() + "/A.sdProfile/" + FromPlatformPath(platform::kWriteLeftoverPrefix) +
                                   "99999999-1.tmp",
                               "half"));
        RunRecord record;
        record.profileFolder = QDir::toNativeSeparators(profiles());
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
        return backup;
    }

    ProfileTree tree_;
    FakeSeams fake_;
};

class LeftoverLockFile : public CutOffRun, public ::testing::WithParamInterface<LeftoverLock> {};

TEST_P(LeftoverLockFile, KeepsNobodyOut) {
    const QString backup = LeaveCutOffRun();
    ASSERT_TRUE(WriteBytes(BackupsLockFileOf(profiles()), GetParam().content));

    // The folder was put back: what a command had analysed is gone, so it must stop.
    EXPECT_FALSE(RecoverRuns(profiles(), fake_.seams));

    ASSERT_EQ(fake_.dialogs.messages().size(), 1);
    EXPECT_TRUE(fake_.dialogs.messages().value(0).contains("it was put back as it was"))
        << fake_.dialogs.messages().value(0).toStdString();
    EXPECT_TRUE(TreeState(profiles()) == TreeState(backup));
    EXPECT_TRUE(FindRunRecords(base()).isEmpty());
    EXPECT_EQ(fake_.locks.Open(), std::size_t{0});
}

INSTANTIATE_TEST_SUITE_P(
    Contents, LeftoverLockFile,
    ::testing::Values(
        LeftoverLock{"EmptyKilledBeforeItWrote", QByteArray()},
        LeftoverLock{"ThisProcesssOwnIdUsedAgainAfterARestart",
                     QByteArray(platform::LockInfoText({static_cast<std::uint64_t>(QCoreApplication::applicationPid()),
                                                        platform::ThisHostName(), 1700000000})
                                    .c_str())},
        LeftoverLock{"AnotherMachinesTheFolderCopiedToANewComputer",
                     QByteArray("Quorvel lock\r\nprocess 2\r\nhost OLD-PC\r\nsince 1600000000\r\n")},
        LeftoverLock{"NoFormatAtAll", QByteArray("\x01\xfe 2\n")}),
    [](const ::testing::TestParamInfo<LeftoverLock>& param) { return std::string(param.param.name); });

// A lock that cannot be taken at all (a folder stands where its file goes): a cut-off run waits,
// changed by nobody, and the message names the lock file and why; without a record nothing is said.
TEST_F(CutOffRun, WaitsWhileTheLockCannotBeTaken) {
    const QString lockFile = BackupsLockFileOf(profiles());
    ASSERT_TRUE(QDir().mkpath(lockFile));
    ASSERT_TRUE(QDir().mkpath(base()));
    EXPECT_TRUE(RecoverRuns(profiles(), fake_.seams));
    EXPECT_TRUE(fake_.dialogs.shown.empty());

    LeaveCutOffRun();
    const auto before = TreeState(tree_.Path());

    EXPECT_FALSE(RecoverRuns(profiles(), fake_.seams));

    const QString shown = QDir::toNativeSeparators(lockFile);
    ASSERT_EQ(fake_.dialogs.messages().size(), 1);
    const QString message = fake_.dialogs.messages().value(0);
    EXPECT_TRUE(message.startsWith("\"Refresh\" cannot start: Quorvel keeps other Quorvel windows from changing the "
                                   "same profiles at the same time with the lock file \"" +
                                   shown + "\", and it cannot be taken: Cannot open file \"" + shown + "\". "))
        << message.toStdString();
    ASSERT_EQ(fake_.hooks.lines.size(), 1);
    EXPECT_TRUE(fake_.hooks.lines[0].startsWith("The lock \"" + shown + "\" cannot be taken (Cannot open file"))
        << fake_.hooks.lines[0].toStdString();
    EXPECT_TRUE(fake_.hooks.lines[0].endsWith(FindRunRecords(base()).join(", "))) << fake_.hooks.lines[0].toStdString();
    EXPECT_TRUE(TreeState(tree_.Path()) == before);
    EXPECT_EQ(fake_.locks.Open(), std::size_t{0});
}

} // namespace
