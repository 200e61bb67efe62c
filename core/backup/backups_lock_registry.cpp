/*
 * Shares one BackupsLock per lock file among nested scopes, and tells the user when a command
 * cannot get it. Each Scope counts itself on the registry's entry and tries the lock; the last to
 * leave erases the entry and so destroys the lock object. TakeBackupsLockFor puts the scope in the
 * caller's optional, so the caller decides how long it lasts.
 */
#include "core/backup/backups_lock_registry.h"

#include "core/backup/backups_lock_texts.h"
#include "core/clock.h"
#include "core/command_seams.h"
#include "core/dialogs.h"
#include "core/message_text.h"
#include "core/profile_checks.h"
#include "core/work_hooks.h"
#include "platform/error.h"

#include <QDir>

BackupsLocks::Scope::Scope(BackupsLocks& locks, const QString& profileFolder) : locks_(locks) {
    auto& [lock, scopes] = locks_.locks_[BackupsLockFileOf(profileFolder)];
    if (!lock) {
        lock = std::make_unique<BackupsLock>(profileFolder);
    }
    lock_ = lock.get();
    ++scopes;
    try {
        lock_->Take();
    } catch (const platform::Error&) {
        // A constructor that throws runs no destructor, so the count raised above has to be taken
        // back here.
        Leave();
        throw;
    }
}

BackupsLocks::Scope::~Scope() {
    Leave();
}

void BackupsLocks::Scope::Leave() {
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
    try {
        scope.emplace(seams.locks, profileFolder);
    } catch (const platform::Error& error) {
        const QString lockFile = BackupsLockFileOf(profileFolder);
        seams.hooks.Logme(LockNotTakenLine(lockFile, ErrorText(error)));
        seams.dialogs.ShowMessage(LockNotTakenMessage(command, QDir::toNativeSeparators(lockFile), ErrorText(error)));
        return false;
    }
    // The scope is also made when another window has the lock, so held() must be asked. It then
    // stays in the optional without holding the lock.
    const BackupsLock& lock = scope->lock();
    if (lock.held()) {
        return true;
    }
    const QString holder = LockHolderText(lock.holder(), seams.clock.ShortDateFormat(), seams.clock.LongTimeFormat());
    seams.hooks.Logme(LockedByAnotherWindowLine(holder, lock.File()));
    seams.dialogs.ShowMessage(LockedByAnotherWindowMessage(command, holder, QDir::toNativeSeparators(lock.File())));
    return false;
}
