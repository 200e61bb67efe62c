// The lock of the backups folder, held by this window while it changes profiles or backups.

#include "ui/form1.h"

#include "core/backup/backups_lock_texts.h"
#include "core/profile_checks.h"

#include <QDir>

// Scopes over the same lock file share one BackupsLock and a count: with two nested scopes it goes
// 1, 2, 1, 0, and the last one out destroys the lock.
TForm1::BackupsLockScope::BackupsLockScope(TForm1& form, const QString& profileFolder) : form_(form) {
    auto& [lock, scopes] = form_.backupsLocks_[BackupsLockFileOf(profileFolder)];
    if (!lock) {
        lock = std::make_unique<BackupsLock>(profileFolder);
    }
    lock_ = lock.get();
    ++scopes;
    lock_->Take();
}

TForm1::BackupsLockScope::~BackupsLockScope() {
    // File() has to equal the key the constructor used, or the entry is not found.
    const auto found = form_.backupsLocks_.find(lock_->File());
    if (--found->second.second == 0) {
        form_.backupsLocks_.erase(found);
    }
}

// True means the command may go on, not that a lock is held: for a folder with a problem, scope
// stays empty.
bool TForm1::TakeBackupsLockFor(const QString& command, const QString& profileFolder,
                                std::optional<BackupsLockScope>& scope) {
    if (!BackupFolderProblem(profileFolder).isEmpty()) {
        return true;
    }
    // Built in the caller's optional, the scope outlasts this call, even after a false return.
    const BackupsLock& lock = scope.emplace(*this, profileFolder).lock();
    switch (lock.state()) {
    case BackupsLock::State::held:
        return true;
    case BackupsLock::State::heldElsewhere: {
        const QString holder = LockHolderText(lock.holder(), clock().ShortDateFormat(), clock().LongTimeFormat());
        Logme(QStringLiteral("Another Quorvel window (") + holder + QStringLiteral(") holds ") + lock.File());
        dialogs().ShowMessage(LockedByAnotherWindowMessage(command, holder, QDir::toNativeSeparators(lock.File())));
        return false;
    }
    case BackupsLock::State::failed:
        break;
    }
    // The held and heldElsewhere states have returned by now.
    Logme(QStringLiteral("Cannot take ") + lock.File() + QStringLiteral(": ") + lock.Why());
    dialogs().ShowMessage(LockNotTakenMessage(command, QDir::toNativeSeparators(lock.File()), lock.Why()));
    return false;
}
