/*
 * Takes the file lock of a backups folder and, when another holder has it, turns what the lock
 * file says into a Holder for the messages.
 */
#include "core/backup/backups_lock.h"

#include "core/paths.h"
#include "core/profile_paths.h"

#include <QString>

QString BackupsLockFileOf(const QString& profileFolder) {
    return BackupBaseFolder(profileFolder) + QStringLiteral(".lock");
}

BackupsLock::BackupsLock(const QString& profileFolder) : file_(BackupsLockFileOf(profileFolder)) {}

bool BackupsLock::Take() {
    if (held_) {
        return true;
    }
    // Cleared before the try, so that a holder read by an earlier failed Take does not outlast a
    // later success.
    holder_ = {};
    if (lock_.TryTake(ToPlatformPath(file_))) {
        held_ = true;
        return true;
    }
    const platform::LockHolder said = platform::ReadLockHolder(ToPlatformPath(file_));
    holder_.process = static_cast<qint64>(said.process);
    if (said.host != platform::ThisHostName()) {
        holder_.host = QString::fromStdU16String(said.host);
    }
    if (said.since != 0) {
        holder_.since = QDateTime::fromSecsSinceEpoch(said.since);
    }
    return false;
}
