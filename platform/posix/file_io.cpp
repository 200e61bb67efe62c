#include "platform/file_io.h"

#include "platform/durability.h"
#include "platform/error.h"
#include "platform/leftovers.h"
#include "platform/system_text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

FileVersion VersionOf(const struct stat& st) {
    FileVersion version;
    version.device = static_cast<std::uint64_t>(st.st_dev);
    version.file = static_cast<std::uint64_t>(st.st_ino);
    version.size = static_cast<std::uint64_t>(st.st_size);
#ifdef __APPLE__
    version.modified = std::int64_t{st.st_mtimespec.tv_sec} * 1'000'000'000 + st.st_mtimespec.tv_nsec;
#else
    version.modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
#endif
    return version;
}

// Why an existing file may not be replaced, or 0. The owner's bits are checked as well as access():
// root passes access() on any file, yet a file without a write bit is meant to be read-only.
// access() still speaks for an immutable file and a read-only volume, even to root.
int ReplaceableError(const std::string& target, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        return EISDIR;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return EACCES;
    }
    // Asked for the effective user, who is the one that will write.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno;
    }
    return 0;
}

[[noreturn]] void ThrowChanged(const std::u16string& path, bool removed) {
    throw FileChangedError(FullPath(path), removed ? FileChangedError::What::removed : FileChangedError::What::changed,
                           path);
}

// Makes sure the file is still the version the caller read; `st` is what stat gave for it now.
void RequireVersion(const std::u16string& path, bool exists, const struct stat& st, const FileVersion* expected) {
    if (expected == nullptr) {
        return;
    }
    if (!exists || !S_ISREG(st.st_mode)) {
        ThrowChanged(path, true);
    }
    if (VersionOf(st) != *expected) {
        ThrowChanged(path, false);
    }
}

// A new file in the folder, created exclusively under a short name of its own, so that the name's
// length never depends on the file it will replace; the dot keeps it out of every listing. `mode`
// goes through the umask, as for any new file.
int CreateTemporary(int folder, std::string& name, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    static const std::string prefix = ToUtf8(kWriteLeftoverPrefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Moves `size` bytes at offset 0 through `transfer(done)`, a pread or pwrite of what is left from
// offset `done`, until all are moved; false on an error or an early end.
template <typename Transfer> bool WholeTransfer(std::size_t size, Transfer transfer) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool PutAt(int fd, std::string_view bytes) {
    return WholeTransfer(bytes.size(), [&](std::size_t done) {
        return ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    });
}

bool ReadAll(int fd, std::string& bytes, std::size_t expected) {
    bytes.assign(expected, '\0');
    return WholeTransfer(expected, [&](std::size_t done) {
        return ::pread(fd, bytes.data() + done, expected - done, static_cast<off_t>(done));
    });
}

#ifdef __APPLE__
ssize_t ListAttributes(const char* path, char* names, std::size_t size) {
    return ::listxattr(path, names, size, XATTR_NOFOLLOW);
}
ssize_t GetAttribute(const char* path, const char* name, char* value, std::size_t size) {
    return ::getxattr(path, name, value, size, 0, XATTR_NOFOLLOW);
}
int SetAttribute(int fd, const char* name, const char* value, std::size_t size) {
    return ::fsetxattr(fd, name, value, size, 0, 0);
}
bool IsKeptAttribute(std::string_view) {
    return true;
}
#else
ssize_t ListAttributes(const char* path, char* names, std::size_t size) {
    return ::llistxattr(path, names, size);
}
ssize_t GetAttribute(const char* path, const char* name, char* value, std::size_t size) {
    return ::lgetxattr(path, name, value, size);
}
int SetAttribute(int fd, const char* name, const char* value, std::size_t size) {
    return ::fsetxattr(fd, name, value, size, 0);
}
// The system's own attributes (security labels, ACLs) come from the folder and the process.
bool IsKeptAttribute(std::string_view name) {
    return name.starts_with("user.");
}
#endif

// Puts the old file's extended attributes on the new one before it takes the old one's place. One
// that cannot be copied is noted and the write goes on: the bytes matter more than a tag.
void CopyAttributes(const std::u16string& path, const std::string& from, int to) {
    const ssize_t listed = ListAttributes(from.c_str(), nullptr, 0);
    if (listed <= 0) {
        return;
    }
    std::string names(static_cast<std::size_t>(listed), '\0');
    const ssize_t got = ListAttributes(from.c_str(), names.data(), names.size());
    if (got <= 0) {
        return;
    }
    names.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        if (name.empty() || !IsKeptAttribute(name)) {
            continue;
        }
        std::string value;
        ssize_t size = GetAttribute(from.c_str(), name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = GetAttribute(from.c_str(), name.c_str(), value.data(), value.size());
        }
        if (size < 0 || SetAttribute(to, name.c_str(), value.data(), static_cast<std::size_t>(size)) != 0) {
            NoteAboutFile(u"The extended attribute \"" + FromUtf8(name) + u"\" of \"" + FullPath(path) +
                          u"\" could not be kept: " + SystemMessage(errno));
        }
    }
}

// Rewrites the file through its own inode: hard links stay joined, and no new entry is needed in
// its folder. Should the write fail, the old bytes (read first) are written back.
FileVersion WriteInPlace(const std::u16string& path, const std::string& target, std::string_view bytes,
                         const FileVersion* expected) {
    Descriptor fd(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        ThrowCreateError(path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        ThrowCreateError(path, errno);
    }
    RequireVersion(path, true, st, expected);
    std::string old;
    if (!ReadAll(fd.get(), old, static_cast<std::size_t>(st.st_size))) {
        throw Error(u"Stream read error");
    }
    if (PutAt(fd.get(), bytes) && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 &&
        ::fsync(fd.get()) == 0 && ::fstat(fd.get(), &st) == 0) {
        const FileVersion written = VersionOf(st);
        if (fd.Close()) {
            NoteDiskStep(DiskStep::flushedWrite, path);
            return written;
        }
    } else {
        const bool putBack = PutAt(fd.get(), old) && ::ftruncate(fd.get(), static_cast<off_t>(old.size())) == 0 &&
                             ::fsync(fd.get()) == 0;
        if (!putBack) {
            throw Error(u"Stream write error. The file was left incomplete: \"" + FullPath(path) + u"\"" +
                        PathSuffix(path));
        }
    }
    throw Error(u"Stream write error");
}

} // namespace

namespace {

// The checks of a path's text alone, before any call reaches the system.
void CheckPathText(std::u16string_view path) {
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
    if (path.find(u'\0') != std::u16string_view::npos || base::HasLoneSurrogate(path)) {
        throw Error(u"Invalid characters in path" + PathSuffix(path));
    }
}

} // namespace

void CheckPath(std::u16string_view path, bool requireFile) {
    CheckPathText(path);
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

std::string ReadWholeFile(const std::u16string& path, FileVersion* version) {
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
    if (version != nullptr) {
        *version = VersionOf(st);
    }
    std::string bytes;
    if (!ReadAll(fd.get(), bytes, static_cast<std::size_t>(st.st_size))) {
        throw Error(u"Stream read error");
    }
    return bytes;
}

std::string ReadCheckedFile(const std::u16string& path, FileVersion* version) {
    CheckPathText(path);
    // A plain file that opens passes the folder and file checks: their stats are spent only when the
    // open fails or finds something else, and then the checks and the read raise what they always did.
    // Not blocking, so that a pipe of that name is not waited on before the checks turn it away.
    Descriptor fd(::open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        CheckPath(path, true);
        return ReadWholeFile(path, version);
    }
    if (version != nullptr) {
        *version = VersionOf(st);
    }
    std::string bytes;
    if (!ReadAll(fd.get(), bytes, static_cast<std::size_t>(st.st_size))) {
        throw Error(u"Stream read error");
    }
    return bytes;
}

void CheckReadable(const std::u16string& path) {
    const Descriptor fd(::open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
        ThrowOpenError(path, errno);
    }
    if (S_ISDIR(st.st_mode)) {
        ThrowOpenError(path, EISDIR);
    }
}

std::optional<FileVersion> CurrentVersion(const std::u16string& path) {
    struct stat st {};
    if (::stat(ToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return VersionOf(st);
}

void CheckReplaceable(const std::u16string& path) {
    const std::string target = ToUtf8(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        ThrowCreateError(path, errno);
    }
    if (const int error = ReplaceableError(target, st); error != 0) {
        ThrowCreateError(path, error);
    }
}

namespace {

// SyncVolume for a folder named in the system's encoding, as a temporary file's folder is.
void SyncVolumeAt(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
#ifdef __APPLE__
    const bool synced = fd.get() >= 0 && (::sync(), true);
#else
    const bool synced = fd.get() >= 0 && ::syncfs(fd.get()) == 0;
#endif
    const int error = errno;
    const std::u16string shown = FromUtf8(folder);
    if (!synced) {
        throw Error(u"Cannot sync folder \"" + shown + u"\". " + SystemMessage(error) + PathSuffix(shown));
    }
    NoteDiskStep(DiskStep::volumeSync, shown);
}

// A file's new bytes in a temporary file beside it, not yet under its name.
struct Staging {
    std::string target;    // the file, links resolved
    std::string temporary; // the new bytes; empty when they were written in place instead
    std::uint64_t volume = 0;
    bool existed = false;
    FileVersion written;
};

// Everything of a write up to the rename: the checks, a temporary file with the old file's owner,
// permission bits and extended attributes, and the bytes in it, flushed when asked. A file that may
// not be replaced so is written in place now.
Staging StageWhole(const std::u16string& path, std::string_view bytes, const FileVersion* expected, bool flush) {
    Staging staging;
    staging.target = ToUtf8(path);

    struct stat old {};
    staging.existed = ::stat(staging.target.c_str(), &old) == 0;
    const bool exists = staging.existed;
    if (exists) {
        if (const int error = ReplaceableError(staging.target, old); error != 0) {
            ThrowCreateError(path, error);
        }
        // Replace the file a link points to, not the link.
        char resolved[PATH_MAX];
        if (::realpath(staging.target.c_str(), resolved) != nullptr) {
            staging.target = resolved;
        }
    }
    RequireVersion(path, exists, old, expected);
    // Other names of the same file must see the new bytes too.
    if (exists && old.st_nlink > 1) {
        staging.written = WriteInPlace(path, staging.target, bytes, expected);
        return staging;
    }

    const std::string folderPath = ParentFolder(staging.target);
    Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string tempName;
    // A new file gets what any new file gets (0666 less the umask); a replacement starts private and
    // takes the old file's bits below.
    Descriptor fd(folder.get() < 0 ? -1 : CreateTemporary(folder.get(), tempName, exists ? 0600 : 0666));
    if (fd.get() < 0) {
        const int error = errno;
        // A folder where no file may be made (read-only, or another's), or no room for a second copy:
        // the file itself may still take the bytes.
        if (exists && (error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT)) {
            staging.written = WriteInPlace(path, staging.target, bytes, expected);
            return staging;
        }
        ThrowCreateError(path, error);
    }
    auto discard = [&] { ::unlinkat(folder.get(), tempName.c_str(), 0); };

    if (exists) {
        // Keep who owns the file where the system lets us (only a privileged process may give a
        // file away), then who may read and write it; chown first, since it clears set-id bits.
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // The file stays the writer's.
        }
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) {
            const int error = errno;
            discard();
            ThrowCreateError(path, error);
        }
        CopyAttributes(path, staging.target, fd.get());
    }
    struct stat written {};
    if (!PutAt(fd.get(), bytes) || (flush && ::fsync(fd.get()) != 0) || ::fstat(fd.get(), &written) != 0 ||
        !fd.Close()) {
        const int error = errno;
        discard();
        // A full disk may still hold the new bytes in the blocks the file has already.
        if (exists && (error == ENOSPC || error == EDQUOT)) {
            staging.written = WriteInPlace(path, staging.target, bytes, expected);
            return staging;
        }
        throw Error(u"Stream write error");
    }
    staging.temporary = (folderPath == "/" ? folderPath : folderPath + "/") + tempName;
    staging.volume = static_cast<std::uint64_t>(written.st_dev);
    staging.written = VersionOf(written);
    NoteDiskStep(flush ? DiskStep::flushedWrite : DiskStep::unflushedWrite, path);
    return staging;
}

// Gives the staged bytes the file's name; the temporary file goes whatever happens. Where the name
// cannot be taken (a sticky folder lets only the owner of the file or the folder replace it), the
// bytes are read back from the temporary file and written in place.
FileVersion PlaceStaged(const std::u16string& path, const Staging& staging, const FileVersion* expected) {
    if (staging.temporary.empty()) {
        return staging.written;
    }
    auto discard = [&] { ::unlink(staging.temporary.c_str()); };
    // Checked again as late as possible: whatever another program wrote until now is kept.
    if (expected != nullptr) {
        struct stat now {};
        const bool stillThere = ::stat(staging.target.c_str(), &now) == 0;
        if (!stillThere || !S_ISREG(now.st_mode) || VersionOf(now) != *expected) {
            discard();
            ThrowChanged(path, !stillThere);
        }
    }
    if (::rename(staging.temporary.c_str(), staging.target.c_str()) != 0) {
        const int error = errno;
        if (staging.existed && (error == EPERM || error == EACCES)) {
            std::string bytes;
            Descriptor fd(::open(staging.temporary.c_str(), O_RDONLY | O_CLOEXEC));
            struct stat st {};
            const bool read = fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 &&
                              ReadAll(fd.get(), bytes, static_cast<std::size_t>(st.st_size));
            discard();
            if (!read) {
                throw Error(u"Stream read error");
            }
            return WriteInPlace(path, staging.target, bytes, expected);
        }
        discard();
        ThrowCreateError(path, error);
    }
    NoteDiskStep(DiskStep::rename, path);
    // The folder is not synced here: until its new entry reaches the disk a crash leaves the old,
    // complete file under the name, never a partial one. A run syncs each folder it changed once,
    // after its last rename there (SyncFolder), instead of once per file.
    return staging.written;
}

} // namespace

FileVersion WriteWholeFile(const std::u16string& path, std::string_view bytes, const FileVersion* expected) {
    return PlaceStaged(path, StageWhole(path, bytes, expected, true), expected);
}

StagedWrites::StagedWrites() = default;

StagedWrites::~StagedWrites() {
    for (const Staged& staged : staged_) {
        if (!staged.temporary.empty()) {
            ::unlink(staged.temporary.c_str());
        }
    }
}

std::optional<FileVersion> StagedWrites::Stage(const std::u16string& path, std::string_view bytes,
                                               const FileVersion* expected) {
    Staged& staged = staged_.emplace_back();
    staged.path = path;
    staged.checked = expected != nullptr;
    if (expected != nullptr) {
        staged.expected = *expected;
    }
    staged.index = stageCalls_;
    try {
        Staging staging = StageWhole(path, bytes, expected, false);
        staged.target = std::move(staging.target);
        staged.temporary = std::move(staging.temporary);
        staged.volume = staging.volume;
        staged.existed = staging.existed;
        staged.written = staging.written;
        ++stageCalls_;
        if (staged.temporary.empty()) {
            staged_.pop_back(); // written in place: nothing left to place
            return staging.written;
        }
        return std::nullopt;
    } catch (...) {
        staged_.pop_back();
        throw;
    }
}

// Temporary files, sync, renames: the temporary files were written unflushed, so the volumes that
// hold them are synced before the first of them takes its file's name. Each name then points to
// bytes already on the disk; the caller's sync after the last rename makes the names durable.
void StagedWrites::PlaceAll(const PlacedHandler& placed) {
    std::vector<std::uint64_t> synced;
    for (const Staged& staged : staged_) {
        if (!staged.temporary.empty() && std::find(synced.begin(), synced.end(), staged.volume) == synced.end()) {
            SyncVolumeAt(ParentFolder(staged.temporary));
            synced.push_back(staged.volume);
        }
    }
    for (Staged& staged : staged_) {
        if (staged.temporary.empty()) {
            continue;
        }
        Staging staging;
        staging.target = staged.target;
        staging.temporary = staged.temporary;
        staging.existed = staged.existed;
        staging.written = staged.written;
        // On failure PlaceStaged has removed this temporary file; the destructor removes the rest.
        const FileVersion version = PlaceStaged(staged.path, staging, staged.checked ? &staged.expected : nullptr);
        staged.temporary.clear();
        if (placed) {
            placed(staged.index, version);
        }
    }
}

} // namespace platform
