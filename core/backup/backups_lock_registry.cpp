#include "core/backup/backups_lock_registry.h"

#include "core/backup/backups_lock_texts.h"
#include "core/clock.h"
#include "core/command_seams.h"
#include "core/dialogs.h"
#include "core/profile_checks.h"
#include "core/work_hooks.h"

#include <QDir>

BackupsLocks::Scope::Scope(BackupsLocks& locks, const QString& profileFolder) : locks_(locks) {
    auto& [lock, scopes] = locks_.locks_[BackupsLockFileOf(profileFolder)];
    if (!lock) {
        lock = std::make_unique<BackupsLock>(profileFolder);
    }
    lock_ = lock.get();
    ++scopes;
    lock_->Take();
}

BackupsLocks::Scope::~Scope() {
    const auto found = locks_.locks_.find(lock_->File());
    if (--found->second.second == 0) {
        locks_.locks_.erase(found);
    }
}

bool TakeBackupsLockFor(const QString& command, const QString& profileFolder, std::optional<BackupsLocks::Scope>& scope,
                        const CommandSeams& seams) {
    if (BackupFolderProblem(profileFolder)) {
        return true;
    }
    const BackupsLock& lock = scope.emplace(seams.locks, profileFolder).lock();
    switch (lock.state()) {
    case BackupsLock::State::held:
        return true;
    case BackupsLock::State::heldElsewhere: {
        const QString holder =
            LockHolderText(lock.holder(), seams.clock.ShortDateFormat(), seams.clock.LongTimeFormat());
        seams.hooks.Logme(LockedByAnotherWindowLine(holder, lock.File()));
        seams.dialogs.ShowMessage(LockedByAnotherWindowMessage(command, holder, QDir::toNativeSeparators(lock.File())));
        return false;
    }
    case BackupsLock::State::failed:
        break;
    }
    seams.hooks.Logme(LockNotTakenLine(lock.File(), lock.Why()));
    seams.dialogs.ShowMessage(LockNotTakenMessage(command, QDir::toNativeSeparators(lock.File()), lock.Why()));
    return false;
}
