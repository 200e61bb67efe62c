#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One Quorvel at a time changes the profile folders that share a backups folder: Replace, Restore
// and recovery hold this lock while they run, so that a second window never puts back, or cleans up
// after, a run that is still going on. It is the file "Profile backups by Quorvel.lock" beside the
// backups folder; a lock left by a process that has ended (killed, or the machine went down) is
// taken over, one held by a running Quorvel is not.
class BackupsLock {
public:
    explicit BackupsLock(const QString& profileFolder);
    ~BackupsLock();
    BackupsLock(const BackupsLock&) = delete;
    BackupsLock& operator=(const BackupsLock&) = delete;

    enum class State { held, heldElsewhere, failed };
    // Tries once, without waiting.
    State Take();
    State state() const { return state_; }

    QString File() const { return file_; }
    // Which process holds it (heldElsewhere), or why it could not be taken (failed), for messages.
    QString Why() const { return why_; }

private:
    QString file_;
    std::unique_ptr<QLockFile> lock_;
    State state_ = State::failed;
    QString why_;
};

// The lock file for the backups folder of this profile folder.
QString BackupsLockFileOf(const QString& profileFolder);
