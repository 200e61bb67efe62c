#pragma once

#include "platform/file_lock.h"

#include <QDateTime>
#include <QString>

// One Quorvel at a time changes the profile folders that share a backups folder: Replace, Restore
// and recovery hold this lock while they run, so that a second window never puts back, or cleans up
// after, a run that is still going on. It is the file "Profile backups by Quorvel.lock" beside the
// backups folder, locked through an open handle: the system lets go of it when its holder ends,
// however it ends, so whatever a holder that has ended left in the file (nothing at all, its id, the
// id of a process that now is this one, another machine's name) never keeps anyone out.
class BackupsLock {
public:
    explicit BackupsLock(const QString& profileFolder);
    BackupsLock(const BackupsLock&) = delete;
    BackupsLock& operator=(const BackupsLock&) = delete;

    // Tries once, without waiting: true when this one holds it now, false when another holds it
    // (holder). Raises platform::Error when it cannot be taken at all (the file cannot be opened or
    // the system refuses the lock).
    bool Take();
    bool held() const { return held_; }

    QString File() const { return file_; }

    // Who holds it when another does, as the lock file says; what the file does not say stays empty.
    struct Holder {
        qint64 process = 0;
        QString host;    // set only when it is not this machine
        QDateTime since; // when it took the lock (its command started); invalid when not said
    };
    const Holder& holder() const { return holder_; }

private:
    QString file_;
    platform::FileLock lock_;
    bool held_ = false;
    Holder holder_;
};

// The lock file for the backups folder of this profile folder.
QString BackupsLockFileOf(const QString& profileFolder);
