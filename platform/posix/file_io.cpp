#include "platform/file_io.h"

#include "platform/error.h"
#include "platform/utf.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::u16string SystemMessage(int error) {
    return FromUtf8(std::generic_category().message(error));
}

// The path as the messages show it: absolute, with "." and ".." resolved, links left alone.
std::u16string FullPath(const std::u16string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(ToUtf8(path)), ec);
    if (ec) {
        return path;
    }
    return FromUtf8(full.lexically_normal().string());
}

[[noreturn]] void ThrowOpenError(const std::u16string& path, int error) {
    throw Error(u"Cannot open file \"" + FullPath(path) + u"\". " + SystemMessage(error) + PathSuffix(path));
}

[[noreturn]] void ThrowCreateError(const std::u16string& path, int error) {
    throw Error(u"Cannot create file \"" + FullPath(path) + u"\". " + SystemMessage(error) + PathSuffix(path));
}

bool HasLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

// The folder that the path names its file in: everything before the last slash, the root for a
// path directly under it, and the current folder for a bare name.
std::string ParentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left != 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside the target, created exclusively under a name no one else uses.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/." + name + ".quorvel-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter.fetch_add(1)) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

void CheckPath(std::u16string_view path, bool requireFile) {
    bool blank = true;
    for (char16_t c : path) {
        if (c > u' ') {
            blank = false;
            break;
        }
    }
    if (blank) {
        throw Error(u"Path is empty");
    }
    // A NUL would cut the path short at the system call, and a lone surrogate has no UTF-8 form:
    // either would make the call act on another file than the one named.
    if (path.find(u'\0') != std::u16string_view::npos || HasLoneSurrogate(path)) {
        throw Error(u"Invalid characters in path" + PathSuffix(path));
    }
    const std::string native = ToUtf8(path);
    if (!IsFolder(ParentFolder(native))) {
        throw Error(u"The specified path was not found" + PathSuffix(path));
    }
    if (requireFile && !FileExists(std::u16string(path))) {
        throw Error(u"The specified file was not found" + PathSuffix(path));
    }
}

bool FileExists(const std::u16string& path) {
    struct stat st {};
    return ::stat(ToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::u16string& path) {
    return IsFolder(ToUtf8(path));
}

std::string ReadWholeFile(const std::u16string& path) {
    Descriptor fd(::open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        ThrowOpenError(path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        ThrowOpenError(path, errno);
    }
    if (S_ISDIR(st.st_mode)) {
        ThrowOpenError(path, EISDIR);
    }
    const auto expected = static_cast<std::size_t>(st.st_size);
    std::string bytes(expected, '\0');
    std::size_t done = 0;
    while (done < expected) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, expected - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw Error(u"Stream read error");
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

void WriteWholeFile(const std::u16string& path, std::string_view bytes) {
    std::string target = ToUtf8(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) {
            ThrowCreateError(path, EISDIR);
        }
        // The owner's bits are checked as well as access(): root passes access() on any file, yet a
        // file without a write bit is meant to be read-only.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0) {
            ThrowCreateError(path, EACCES);
        }
        // Replace the file a link points to, not the link.
        char resolved[PATH_MAX];
        if (::realpath(target.c_str(), resolved) != nullptr) {
            target = resolved;
        }
    }

    const std::string folder = ParentFolder(target);
    const std::string name = target.substr(target.find_last_of('/') + 1);
    std::string tempPath;
    Descriptor fd(CreateTemporary(folder, name, tempPath));
    if (fd.get() < 0) {
        ThrowCreateError(path, errno);
    }
    auto discard = [&] { ::unlink(tempPath.c_str()); };

    if (exists) {
        // Keep who may read and write the file; ownership is kept where the system lets us.
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) {
            const int error = errno;
            discard();
            ThrowCreateError(path, error);
        }
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Only a privileged process may give a file away; the file stays the writer's.
        }
    }
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.Close()) {
        discard();
        throw Error(u"Stream write error");
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        discard();
        ThrowCreateError(path, error);
    }
    // The folder is not synced: until its new entry reaches the disk a crash leaves the old,
    // complete file under the name, never a partial one, and a sync per file would double the
    // cost of rewriting a profile.
}

} // namespace platform
