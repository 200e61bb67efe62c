/*
 * Takes the lock on a backups folder and keeps what a message needs when that fails: who holds it,
 * or why it could not be taken.
 */
#include "core/backup/backups_lock.h"

#include "core/paths.h"
#include "core/profile_paths.h"
#include "platform/error.h"

#include <QString>

QString BackupsLockFileOf(const QString& profileFolder) {
    return BackupBaseFolder(profileFolder) + QStringLiteral(".lock");
}

BackupsLock::BackupsLock(const QString& profileFolder) : file_(BackupsLockFileOf(profileFolder)) {}

BackupsLock::State BackupsLock::Take() {
    // A second call by the holder is answered from the state, without trying a lock this object
    // already has.
    if (state_ == State::held) {
        return state_;
    }
    holder_ = {};
    why_.clear();
    try {
        if (lock_.TryTake(ToPlatformPath(file_))) {
            state_ = State::held;
            return state_;
        }
    } catch (const platform::Error& error) {
        state_ = State::failed;
        why_ = QString::fromStdU16String(error.message());
        return state_;
    }
    state_ = State::heldElsewhere;
    // Read after the failed try, so the holder may have let go by now: good for a message, not for
    // a decision.
    const platform::LockHolder said = platform::ReadLockHolder(ToPlatformPath(file_));
    holder_.process = static_cast<qint64>(said.process);
    if (said.host != platform::ThisHostName()) {
        holder_.host = QString::fromStdU16String(said.host);
    }
    if (said.since != 0) {
        holder_.since = QDateTime::fromSecsSinceEpoch(said.since);
    }
    return state_;
}
