#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

// An exclusive lock on a file, held through an open handle: the system releases it when the handle
// is closed or the process ends, however it ends (killed, crashed, the machine down), so a lock
// never outlives its holder and nothing written in the file decides whether it is held. POSIX locks
// the open file description (fcntl F_OFD_SETLK, or flock where that is missing), so two handles of
// one process exclude each other as two processes do; Windows locks a byte range far beyond the
// file's content (LockFileEx), which leaves the content readable to others.
//
// The content is information only, for the message of the one who cannot take the lock: who holds
// it (LockHolder). It is written after the lock is taken and emptied before it is released; the
// file itself is never removed, since a removal races with a second process that has just opened
// the old file and would lock a name nobody else sees any more.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Opens the file at `path` (created when missing) and tries once, without waiting. True when it
    // is now held, this process's information written in it; false when another handle holds it.
    // Raises Error ("Cannot open file \"%s\". %s" or "Cannot lock file \"%s\". %s", + PathSuffix)
    // when the file cannot be opened or the system refuses the lock for another reason.
    bool TryTake(const std::u16string& path);

    bool held() const;

    // Empties the information and closes the handle, which releases the lock. Nothing to do when
    // not held.
    void Release();

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// What a lock file says about the process that holds it. The fields it does not say stay empty.
struct LockHolder {
    std::uint64_t process = 0; // its id, 0 when not said
    std::u16string host;       // the name of its machine
    std::int64_t since = 0;    // when it took the lock, seconds since 1970 (UTC); 0 when not said
};

// The information a holder writes in its lock file, and what is read back from such a text: lines
// of a key and a value after a first line that names the format. A text of another format says
// nothing; a line that cannot be read leaves its field empty.
std::string LockInfoText(const LockHolder& holder);
LockHolder ParseLockInfo(std::string_view text);

// Reads what the lock file at `path` says, for a message; a missing, unreadable, empty or garbled
// file says nothing. Reading never waits for the lock nor disturbs it.
LockHolder ReadLockHolder(const std::u16string& path);

// The name of this machine, as a lock file written here gives it.
std::u16string ThisHostName();

} // namespace platform
