#include "platform/file_lock.h"

#include "platform/error.h"
#include "platform/system_text.h"

#include <cerrno>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void Raise(const char16_t* what, const std::u16string& path, int error) {
    throw Error(std::u16string(what) + u" \"" + path + u"\". " + FromUtf8(std::generic_category().message(error)) +
                PathSuffix(path));
}

bool HeldElsewhere(int error) {
    return error == EAGAIN || error == EACCES || error == EWOULDBLOCK;
}

// Locks the open file description behind `fd`: 0 once held, else the error.
int LockDescription(int fd) {
#ifdef F_OFD_SETLK
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) {
        return 0;
    }
    if (errno != EINVAL) {
        return errno;
    }
    // A kernel older than 3.15 knows no such lock; flock's is one of the open file description too.
#endif
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

} // namespace

FileLock::~FileLock() {
    Release();
}

bool FileLock::TryTake(const std::u16string& path) {
    if (held()) {
        return true;
    }
    const int fd = ::open(ToUtf8(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        Raise(u"Cannot open file", path, errno);
    }
    if (const int error = LockDescription(fd); error != 0) {
        ::close(fd);
        if (HeldElsewhere(error)) {
            return false;
        }
        Raise(u"Cannot lock file", path, error);
    }
    fd_ = fd;
    // Not synced: the information serves only the processes that run beside this one, which see it
    // as soon as it is written, and a power cut ends this holder anyway. A write that fails (a full
    // volume) leaves the lock held and only the message of a second window poorer.
    const std::string info = LockInfoText({static_cast<std::uint64_t>(::getpid()), ThisHostName(), std::time(nullptr)});
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, info.data(), info.size(), 0);
    }
    return true;
}

bool FileLock::held() const {
    return fd_ >= 0;
}

void FileLock::Release() {
    if (!held()) {
        return;
    }
    // Emptied while still held, so that no one reads this process as the holder once it has let go.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
    ::close(fd_);
    fd_ = -1;
}

LockHolder ReadLockHolder(const std::u16string& path) {
    const int fd = ::open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string text(4096, '\0');
    const ssize_t read = ::pread(fd, text.data(), text.size(), 0);
    ::close(fd);
    text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return ParseLockInfo(text);
}

std::u16string ThisHostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return FromUtf8(name);
}

} // namespace platform
