#include "platform/folders.h"

#include "platform/error.h"
#include "platform/leftovers.h"
#include "platform/system_text.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// The copy on POSIX:
// - Only U+0000 cannot stand in a path ("Invalid characters in path"); a text that is no well-formed
//   UTF-16 cannot be turned into a file name faithfully ("The path format is not supported"); there are
//   no drives, so "The drive cannot be found" never comes.
// - The texts of the invalid characters carry the path as given; the later ones the absolute path.
// - Links are copied as links, never followed, so nothing outside the source tree is read or walked.
// - Fifos, sockets and devices are reported, not copied: opening a fifo would hang the copy.
// - A file is written beside its destination under a temporary name and then renamed over it, so an
//   existing copy (even a read-only one) is replaced whole or kept as it was. Its permission bits and
//   times follow the source; its bytes are flushed to disk, since the backup must outlast a crash that
//   follows the rewriting of the originals.

namespace platform {
namespace {

std::u16string Reason(int error) {
    return FromUtf8(std::generic_category().message(error));
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The absolute form of a path with ".", ".." and repeated or trailing delimiters resolved by text.
std::string Absolute(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::string cwd(4096, '\0');
        while (getcwd(cwd.data(), cwd.size()) == nullptr && errno == ERANGE) {
            cwd.resize(cwd.size() * 2);
        }
        cwd.resize(cwd.find('\0'));
        full = cwd + '/' + full;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos) {
            end = full.size();
        }
        const std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        out += '/' + part;
    }
    return out.empty() ? "/" : out;
}

// The absolute path with every link in its existing leading part resolved.
std::string Resolved(const std::string& absolute) {
    std::string head = absolute;
    std::string tail;
    while (true) {
        if (char* real = realpath(head.c_str(), nullptr)) {
            std::string out = real;
            free(real);
            if (!tail.empty()) {
                out += (out == "/" ? "" : "/") + tail;
            }
            return out;
        }
        const size_t cut = head.rfind('/');
        if (cut == std::string::npos || head == "/") {
            return absolute;
        }
        tail = head.substr(cut + 1) + (tail.empty() ? "" : "/" + tail);
        head = cut == 0 ? "/" : head.substr(0, cut);
    }
}

bool SameFolderObject(const std::string& a, const struct stat& b) {
    struct stat st {};
    return stat(a.c_str(), &st) == 0 && st.st_dev == b.st_dev && st.st_ino == b.st_ino;
}

// The destination is the source itself or lies below it. Besides the text of the resolved paths, the
// folder identity is compared, which also sees through a file system that ignores letter case.
enum class Overlap { none, same, inside };

Overlap FindOverlap(const std::string& source, const std::string& destination) {
    const std::string src = Resolved(source);
    const std::string dst = Resolved(destination);
    struct stat srcStat {};
    stat(src.c_str(), &srcStat);
    if (dst == src || SameFolderObject(dst, srcStat)) {
        return Overlap::same;
    }
    if (src == "/" || dst.starts_with(src + '/')) {
        return Overlap::inside;
    }
    for (std::string up = dst; up != "/";) {
        const size_t cut = up.rfind('/');
        up = cut == 0 ? "/" : up.substr(0, cut);
        if (SameFolderObject(up, srcStat)) {
            return Overlap::inside;
        }
    }
    return Overlap::none;
}

// Creates the folder and its missing parents: 0 when it exists afterwards, else the reason.
int MakeFolders(const std::string& target) {
    int error = 0;
    size_t cut = target.find('/', 1);
    while (true) {
        const std::string part = cut == std::string::npos ? target : target.substr(0, cut);
        if (mkdir(part.c_str(), 0777) == 0 || errno == EEXIST) {
            error = IsFolder(part) ? 0 : ENOTDIR;
        } else {
            error = errno;
        }
        if (cut == std::string::npos) {
            break;
        }
        cut = target.find('/', cut + 1);
    }
    return IsFolder(target) ? 0 : (error != 0 ? error : ENOENT);
}

class TreeCopy {
public:
    std::vector<CopyFailure> failures;

    void Fail(const std::string& path, int error) { failures.push_back({FromUtf8(path), Reason(error)}); }

    void CopyFolder(const std::string& from, const std::string& to) {
        DIR* dir = opendir(from.c_str());
        if (dir == nullptr) {
            Fail(from, errno);
            return;
        }
        while (true) {
            errno = 0;
            const dirent* e = readdir(dir);
            if (e == nullptr) {
                if (errno != 0) {
                    Fail(from, errno);
                }
                break;
            }
            const std::string name = e->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            CopyEntry(from + '/' + name, to + '/' + name);
        }
        closedir(dir);
    }

private:
    void CopyEntry(const std::string& from, const std::string& to) {
        struct stat st {};
        if (lstat(from.c_str(), &st) != 0) {
            Fail(from, errno);
        } else if (S_ISDIR(st.st_mode)) {
            // A counterpart that cannot be made is reported; the walk still goes down, so that every
            // file missing from the copy is named.
            if (mkdir(to.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(to))) {
                Fail(from, errno == EEXIST ? ENOTDIR : errno);
            }
            CopyFolder(from, to);
        } else if (S_ISLNK(st.st_mode)) {
            CopyLink(from, to, st);
        } else if (S_ISREG(st.st_mode)) {
            CopyFile(from, to, st);
        } else {
            Fail(from, ENOTSUP);
        }
    }

    void CopyLink(const std::string& from, const std::string& to, const struct stat& st) {
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(from.c_str(), target.data(), target.size());
        if (length < 0) {
            Fail(from, errno);
            return;
        }
        target.resize(static_cast<size_t>(length));
        struct stat existing {};
        if (lstat(to.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode) && unlink(to.c_str()) != 0) {
            Fail(from, errno);
            return;
        }
        if (symlink(target.c_str(), to.c_str()) != 0) {
            Fail(from, errno);
        }
    }

    void CopyFile(const std::string& from, const std::string& to, const struct stat& st) {
        const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0) {
            Fail(from, errno);
            return;
        }
        const size_t slash = to.rfind('/');
        std::string temp = to.substr(0, slash + 1) + ToUtf8(kCopyLeftoverPrefix) + "XXXXXX";
        const int out = mkstemp(temp.data());
        if (out < 0) {
            Fail(from, errno);
            close(in);
            return;
        }
        int error = Transfer(in, out);
        if (error == 0 && fchmod(out, st.st_mode & 07777) != 0) {
            error = errno;
        }
        if (error == 0) {
#ifdef __APPLE__
            const struct timespec times[2] = {st.st_atimespec, st.st_mtimespec};
#else
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
#endif
            futimens(out, times); // the times are a courtesy; a failure loses no data
        }
        if (close(out) != 0 && error == 0) {
            error = errno;
        }
        close(in);
        if (error == 0 && rename(temp.c_str(), to.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            unlink(temp.c_str());
            Fail(from, error);
        }
    }

    static int Transfer(int in, int out) {
        char buffer[65536];
        while (true) {
            const ssize_t got = read(in, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            if (got == 0) {
                return 0;
            }
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
                if (put < 0) {
                    if (errno == EINTR) {
                        continue;
                    }
                    return errno;
                }
                done += put;
            }
        }
    }
};

} // namespace

static int FlushFileSystem(const std::string& folder) {
#ifdef __APPLE__
    const int fd = open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    sync();
    close(fd);
    return 0;
#else
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = syncfs(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
#endif
}

bool ForceDirectories(const std::u16string& path) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos || base::HasLoneSurrogate(path)) {
        return false;
    }
    return MakeFolders(ToUtf8(path)) == 0;
}

std::vector<CopyFailure> CopyFolderTree(const std::u16string& source, const std::u16string& destination) {
    if (source.empty() || destination.empty()) {
        throw Error(u"Path is empty");
    }
    for (const std::u16string* path : {&source, &destination}) {
        if (path->find(u'\0') != std::u16string::npos) {
            throw Error(u"Invalid characters in path" + PathSuffix(*path));
        }
    }
    if (base::HasLoneSurrogate(source) || base::HasLoneSurrogate(destination)) {
        throw Error(u"The path format is not supported");
    }
    const std::string from = Absolute(ToUtf8(source));
    const std::string to = Absolute(ToUtf8(destination));
    if (!IsFolder(from)) {
        throw Error(u"The specified path was not found" + PathSuffix(FromUtf8(from)));
    }
    switch (FindOverlap(from, to)) {
    case Overlap::same:
        throw Error(u"The source directory is the same as the destination directory" + PathSuffix(FromUtf8(from)));
    case Overlap::inside:
        throw Error(u"The destination directory lies inside the source directory" + PathSuffix(FromUtf8(to)));
    case Overlap::none:
        break;
    }

    TreeCopy copy;
    if (const int error = MakeFolders(to); error != 0) {
        copy.Fail(to, error);
        return copy.failures;
    }
    copy.CopyFolder(from == "/" ? "" : from, to == "/" ? "" : to);
    // One flush for the whole tree instead of one per file: a copy is only complete once it is on disk.
    if (const int error = FlushFileSystem(to); error != 0) {
        copy.Fail(to, error);
    }
    return copy.failures;
}

} // namespace platform
