#pragma once

#include "core/backup/backups_lock.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>

struct CommandSeams;

// The backups locks one window holds, by their file, and how many scopes hold each. A scope takes
// the lock for the backups folder of a profile folder, unless an enclosing scope of the same
// registry holds it already, and lets it go when the outermost scope ends: a command holds it from
// its checks to its end, recovery inside it too.
class BackupsLocks {
public:
    class Scope {
    public:
        // Raises platform::Error when the lock cannot be taken at all (BackupsLock::Take); the scope
        // then holds nothing.
        Scope(BackupsLocks& locks, const QString& profileFolder);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        const BackupsLock& lock() const { return *lock_; }
        bool held() const { return lock_->held(); }

    private:
        void Leave();

        BackupsLocks& locks_;
        BackupsLock* lock_;
    };

    // How many lock files a scope holds open now.
    std::size_t Open() const { return locks_.size(); }

private:
    std::map<QString, std::pair<std::unique_ptr<BackupsLock>, int>> locks_;
};

// Takes the lock for a command on this profile folder; a folder that cannot be backed up takes
// none (the command refuses it with its own message). False after telling the user why the
// command cannot start.
bool TakeBackupsLockFor(const QString& command, const QString& profileFolder, std::optional<BackupsLocks::Scope>& scope,
                        const CommandSeams& seams);
