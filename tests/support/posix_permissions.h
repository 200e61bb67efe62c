#pragma once

// What the tests need to meet permissions as an ordinary user does on POSIX, where root passes most
// of them: an immutable mark (even root cannot change such a file) and an effective user of nobody.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace test_support {

// Sets or clears the immutable mark; false where the file system has no such mark.
inline bool SetImmutable(const char* path, bool on) {
#ifdef __linux__
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
#else
    (void)path;
    (void)on;
    return false;
#endif
}

// The effective user and group are nobody's while it lives, when the process runs as root.
class AsNobody {
public:
    AsNobody() {
        const passwd* user = ::getpwnam("nobody");
        const group* grp = ::getgrnam("nogroup");
        switched_ = ::geteuid() == 0 && user != nullptr && grp != nullptr && ::setegid(grp->gr_gid) == 0 &&
                    ::seteuid(user->pw_uid) == 0;
    }
    ~AsNobody() {
        if (switched_) {
            (void)!::seteuid(0);
            (void)!::setegid(0);
        }
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;
    bool switched() const { return switched_; }

private:
    bool switched_ = false;
};

} // namespace test_support
