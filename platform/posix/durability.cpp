/*
 * Flushes a folder or its whole volume to disk, and copies permission bits between files. Both
 * syncs work on a descriptor from OpenFolder, and failures are raised as an Error that names the
 * path and the system's reason.
 */
#include "platform/durability.h"

#include "platform/error.h"
#include "platform/system_text.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void Raise(const char16_t* what, const std::u16string& path, int error) {
    throw Error(std::u16string(what) + u" \"" + path + u"\". " + FromUtf8(std::generic_category().message(error)) +
                PathSuffix(path));
}

int OpenFolder(const std::u16string& folder) {
    const int fd = ::open(ToUtf8(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Raise(u"Cannot sync folder", folder, errno);
    }
    return fd;
}

} // namespace

void SyncFolder(const std::u16string& folder) {
    const int fd = OpenFolder(folder);
#ifdef __APPLE__
    // fsync on macOS stops at the drive's cache; F_FULLFSYNC reaches the medium.
    const bool synced = ::fcntl(fd, F_FULLFSYNC) == 0 || ::fsync(fd) == 0;
#else
    const bool synced = ::fsync(fd) == 0;
#endif
    // Saved before close, which may overwrite errno; closing before the raise keeps the descriptor
    // from leaking.
    const int error = errno;
    ::close(fd);
    if (!synced) {
        Raise(u"Cannot sync folder", folder, error);
    }
}

void SyncVolume(const std::u16string& folder) {
    const int fd = OpenFolder(folder);
#ifdef __APPLE__
    ::sync();
    // sync() returns nothing, so on macOS only opening the folder can fail here.
    const bool synced = true;
#else
    const bool synced = ::syncfs(fd) == 0;
#endif
    const int error = errno;
    ::close(fd);
    if (!synced) {
        Raise(u"Cannot sync folder", folder, error);
    }
    // Reached only after a successful sync, so a failed one is never noted as a step.
    NoteDiskStep(DiskStep::volumeSync, folder);
}

void CopyFileMode(const std::u16string& from, const std::u16string& to) {
    struct stat st {};
    if (::stat(ToUtf8(from).c_str(), &st) != 0) {
        Raise(u"Cannot read the permissions of", from, errno);
    }
    // The mask drops the file type and keeps the set-id and sticky bits: 0100644 becomes 0644.
    if (::chmod(ToUtf8(to).c_str(), st.st_mode & 07777) != 0) {
        Raise(u"Cannot set the permissions of", to, errno);
    }
}

} // namespace platform
