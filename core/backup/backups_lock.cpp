#include "core/backup/backups_lock.h"

#include "core/profile_paths.h"

#include <QLockFile>
#include <QString>

QString BackupsLockFileOf(const QString& profileFolder) {
    return BackupBaseFolder(profileFolder) + QStringLiteral(".lock");
}

BackupsLock::BackupsLock(const QString& profileFolder)
    : file_(BackupsLockFileOf(profileFolder)), lock_(std::make_unique<QLockFile>(file_)) {
    // Only a holder that has ended makes a lock stale, never its age: a Replace of a large profile
    // may run for minutes.
    lock_->setStaleLockTime(0);
}

BackupsLock::~BackupsLock() = default;

BackupsLock::State BackupsLock::Take() {
    if (state_ == State::held) {
        return state_;
    }
    if (lock_->tryLock(0)) {
        state_ = State::held;
        why_.clear();
        return state_;
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        lock_->getLockInfo(&pid, &host, &application);
        state_ = State::heldElsewhere;
        why_ = pid > 0 ? QStringLiteral("process %1").arg(pid) : QStringLiteral("another process");
        return state_;
    }
    state_ = State::failed;
    why_ = lock_->error() == QLockFile::PermissionError ? QStringLiteral("no permission to create it")
                                                        : QStringLiteral("it cannot be created");
    return state_;
}
