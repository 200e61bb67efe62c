// The backups locks one window holds: scopes of the same window share a lock, the outermost lets it
// go, and a command kept out by another window is told who holds it.

#include "backups_folder.h"
#include "core/backup/backups_lock_registry.h"
#include "core/backup/backups_lock_texts.h"
#include "fake_seams.h"
#include "profile_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

class BackupsLocksTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(profiles())); }
    QString profiles() const { return tree_.Path("ProfilesV2"); }

    ProfileTree tree_;
    FakeSeams fake_;
};

TEST_F(BackupsLocksTest, ScopesOfOneWindowShareTheLockUntilTheOutermostEnds) {
    BackupsLocks otherWindow;
    {
        const BackupsLocks::Scope outer(fake_.locks, profiles());
        ASSERT_TRUE(outer.held());
        {
            // Recovery inside a command: the same lock, not a second one that would find it taken.
            const BackupsLocks::Scope inner(fake_.locks, profiles());
            EXPECT_TRUE(inner.held());
            EXPECT_EQ(&inner.lock(), &outer.lock());
            EXPECT_EQ(fake_.locks.Open(), std::size_t{1});
        }
        EXPECT_EQ(fake_.locks.Open(), std::size_t{1});
        const BackupsLocks::Scope elsewhere(otherWindow, profiles());
        EXPECT_FALSE(elsewhere.held());
        EXPECT_EQ(elsewhere.lock().holder().process, QCoreApplication::applicationPid());
    }
    EXPECT_EQ(fake_.locks.Open(), std::size_t{0});
    const BackupsLocks::Scope after(otherWindow, profiles());
    EXPECT_TRUE(after.held());
}

TEST_F(BackupsLocksTest, ACommandKeptOutIsToldWhoHoldsTheLock) {
    BackupsLocks otherWindow;
    const BackupsLocks::Scope held(otherWindow, profiles());
    ASSERT_TRUE(held.held());

    std::optional<BackupsLocks::Scope> scope;
    EXPECT_FALSE(TakeBackupsLockFor(QStringLiteral("Replace"), profiles(), scope, fake_.seams));

    // Who holds it, as any other window reads it from the lock file.
    BackupsLocks thirdWindow;
    const BackupsLocks::Scope look(thirdWindow, profiles());
    ASSERT_FALSE(look.held());
    const QString holder = LockHolderText(look.lock().holder(), fake_.clock.date, fake_.clock.time);
    EXPECT_TRUE(holder.startsWith(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())));
    EXPECT_EQ(fake_.dialogs.messages(), QStringList{LockedByAnotherWindowMessage(
                                            "Replace", holder, QDir::toNativeSeparators(held.lock().File()))});
    EXPECT_EQ(fake_.hooks.lines, QStringList{LockedByAnotherWindowLine(holder, held.lock().File())});
}

// A folder that cannot be backed up takes no lock: the command refuses it with its own message.
TEST_F(BackupsLocksTest, AFolderThatCannotBeBackedUpTakesNone) {
    for (const QString& folder : {QString(), QStringLiteral("relative/ProfilesV2"), QDir::rootPath()}) {
        std::optional<BackupsLocks::Scope> scope;
        EXPECT_TRUE(TakeBackupsLockFor(QStringLiteral("Replace"), folder, scope, fake_.seams)) << folder.toStdString();
        EXPECT_FALSE(scope.has_value());
    }
    EXPECT_TRUE(fake_.dialogs.shown.empty());
}

} // namespace
