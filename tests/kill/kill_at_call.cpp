// Preloaded into a run that a test wants to cut off: counts every call that changes the disk below
// QUORVEL_KILL_ROOT, writes each to QUORVEL_KILL_LOG ("N<TAB>call<TAB>path"), and kills the process
// with SIGKILL just before call number QUORVEL_KILL_AT, as a crash or a power cut would stop it.

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// An empty root counts nothing. The count is raised before it is compared, so killAt 0 never
// matches and the run goes through to its end; log stays -1 when no log is asked for.
struct Settings {
    std::string root;
    long killAt = 0;
    int log = -1;
    long count = 0;
};

// Filled from the environment on the first intercepted call that needs it, and not read again
// afterwards.
Settings& State() {
    static Settings settings = [] {
        Settings s;
        if (const char* root = std::getenv("QUORVEL_KILL_ROOT")) {
            s.root = root;
        }
        if (const char* at = std::getenv("QUORVEL_KILL_AT")) {
            s.killAt = std::atol(at);
        }
        if (const char* log = std::getenv("QUORVEL_KILL_LOG")) {
            // A raw system call, because the openat below would enter Count and come back to State
            // while its static is still being initialised.
            s.log =
                static_cast<int>(::syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
        }
        return s;
    }();
    return settings;
}

// Asks the kernel for the path behind a descriptor. readlink writes no terminator, so the length
// comes from its result; a failure gives an empty path, which matches no root and is not counted.
std::string FdPath(int fd) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string AtPath(int dirfd, const char* path) {
    // The empty result keeps a null path out of the count, and the real function still receives
    // the null.
    if (path == nullptr) {
        return {};
    }
    if (path[0] == '/') {
        return path;
    }
    return (dirfd == AT_FDCWD ? FdPath(AT_FDCWD) : FdPath(dirfd)) + "/" + path;
}

// Lets write pass over pipes, sockets and terminals without looking up a path; a failed fstat
// counts as not regular.
bool IsRegular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Counts the call when it acts below the root; dies before it when its number has come.
void Count(const char* call, const std::string& path) {
    Settings& s = State();
    if (s.root.empty() || path.compare(0, s.root.size(), s.root) != 0) {
        return;
    }
    // The system calls below may change errno, which the intercepted program must find as it left
    // it.
    const int saved = errno;
    ++s.count;
    if (s.log >= 0) {
        // Logged before the kill, so the last line names the call that was not made. The raw
        // system call keeps the line out of the write below, which would count it again and
        // recurse if the log lay under the root.
        const std::string line = std::to_string(s.count) + '\t' + call + '\t' + path + '\n';
        ::syscall(SYS_write, s.log, line.data(), line.size());
    }
    // With killAt 5, calls 1 to 4 have been passed on and call 5 is logged but not carried out.
    // The kernel ignores a SIGKILL that process 1 of a process id namespace sends itself, so the
    // program must not run as that process.
    if (s.count == s.killAt) {
        ::kill(::getpid(), SIGKILL);
    }
    errno = saved;
}

// RTLD_NEXT finds the definition after this library in the search order; a plain call by name
// would land in the wrapper again. The cast is unchecked, so F must match the real signature.
template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int rename(const char* from, const char* to) {
    // Counted under the target name, so a file moved into the root counts by the name it will get.
    Count("rename", AtPath(AT_FDCWD, to));
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    Count("rename", AtPath(toDir, to));
    return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int unlink(const char* path) {
    Count("unlink", AtPath(AT_FDCWD, path));
    return Next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags) {
    // The flags are not looked at, so a directory removed with AT_REMOVEDIR is also logged as
    // unlink.
    Count("unlink", AtPath(dir, path));
    return Next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

int rmdir(const char* path) {
    Count("rmdir", AtPath(AT_FDCWD, path));
    return Next<int (*)(const char*)>("rmdir")(path);
}

int mkdir(const char* path, mode_t mode) {
    Count("mkdir", AtPath(AT_FDCWD, path));
    return Next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The mode argument may be read only when O_CREAT is set, since callers otherwise pass none.
    // The call counts as a create even if the file already exists.
    if ((flags & O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
        Count("create", AtPath(AT_FDCWD, path));
    }
    return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

// Programs built for large files call this separate symbol, so it needs its own wrapper.
int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
        Count("create", AtPath(AT_FDCWD, path));
    }
    return Next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
        Count("create", AtPath(dir, path));
    }
    return Next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

int mkstemp(char* pattern) {
    // Counted before the real call fills in the pattern, so the log shows the name with its X
    // placeholders.
    Count("create", AtPath(AT_FDCWD, pattern));
    return Next<int (*)(char*)>("mkstemp")(pattern);
}

ssize_t write(int fd, const void* data, size_t size) {
    // Standard streams pass uncounted, so messages and diagnostics do not shift the call numbers.
    if (fd > 2 && IsRegular(fd)) {
        Count("write", FdPath(fd));
    }
    return Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    Count("write", FdPath(fd));
    return Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
    Count("write", FdPath(fd));
    return Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(fd, data, size, at);
}

int ftruncate(int fd, off_t size) {
    Count("truncate", FdPath(fd));
    return Next<int (*)(int, off_t)>("ftruncate")(fd, size);
}

int ftruncate64(int fd, off_t size) {
    Count("truncate", FdPath(fd));
    return Next<int (*)(int, off_t)>("ftruncate64")(fd, size);
}

int fsync(int fd) {
    // Flushes count as well, so a kill can fall between a write and its flush.
    Count("fsync", FdPath(fd));
    return Next<int (*)(int)>("fsync")(fd);
}

int syncfs(int fd) {
    Count("syncfs", FdPath(fd));
    return Next<int (*)(int)>("syncfs")(fd);
}

int fchmod(int fd, mode_t mode) {
    Count("chmod", FdPath(fd));
    return Next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int chmod(const char* path, mode_t mode) {
    Count("chmod", AtPath(AT_FDCWD, path));
    return Next<int (*)(const char*, mode_t)>("chmod")(path, mode);
}

} // extern "C"
