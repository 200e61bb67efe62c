#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

// The path checks made before every read (requireFile true) and every write (false), in order;
// the first that fails raises its Error: "The specified path is too long" (Windows before 10),
// "The path format is not supported", "Path is empty", "Invalid characters in path",
// "The specified path was not found", and for reads "The specified file was not found".
// On POSIX only the checks that mean something there are made: empty, missing folder, missing file.
void CheckPath(std::u16string_view path, bool requireFile);

// One version of one file: which file it is and its size and last change of content. Reading an
// unchanged file twice gives equal versions; any write through the system's calls changes it.
struct FileVersion {
    std::uint64_t device = 0; // the volume (device number, or volume serial number on Windows)
    std::uint64_t file = 0;   // the file on it (inode, or file index on Windows)
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds (POSIX) or 100-nanosecond ticks (Windows)
    bool operator==(const FileVersion&) const = default;
};

// Raised by WriteWholeFile when the file is not the version the caller expects: another program
// changed, replaced or removed it. The file has not been touched by the write.
class FileChangedError : public Error {
public:
    enum class What { changed, removed };
    // "The file \"FULLPATH\" was changed (removed) by another program after it was read" and the
    // suffix that names `path` as it was given.
    FileChangedError(const std::u16string& fullPath, What what, const std::u16string& path);
};

// The whole content of a file, and the version read (taken from the open file) when asked. Other
// processes may read it meanwhile; the open fails while one writes it (Windows). Raises
// "Cannot open file \"%s\". %s" + PathSuffix, or "Stream read error".
std::string ReadWholeFile(const std::u16string& path, FileVersion* version = nullptr);

// CheckPath(path, true) and then ReadWholeFile: the same result and the same errors, in as few
// calls to the system as the platform allows.
std::string ReadCheckedFile(const std::u16string& path, FileVersion* version = nullptr);

// Raises exactly the error ReadWholeFile would raise on opening the file, without reading it: a
// command checks that it can read every file before it changes anything.
void CheckReadable(const std::u16string& path);

// The version the file has now, links followed; nothing when no plain file is there.
std::optional<FileVersion> CurrentVersion(const std::u16string& path);

// Whether WriteWholeFile may replace this existing file: raises exactly the "Cannot create file"
// error that the write would raise for the file itself (a folder of that name, no write permission,
// no write bit at all even for an administrator or root, an immutable file, a read-only volume, in
// use elsewhere on Windows). The check before a run and the write itself both decide with it.
void CheckReplaceable(const std::u16string& path);

// Replaces the file's content with bytes and gives the version written. A new file, or one that
// CheckReplaceable passes, never ends half-written:
// - normally the bytes go into a new file with a short name in the same folder, flushed to disk,
//   which then takes the old file's place, keeping its permission bits and (where the process
//   may) its owner and group; the temporary name does not depend on the file's name;
// - a file with other hard links, or one in a folder where no file can be created or renamed, or
//   on a volume with no room for a second copy, is written in place instead (its links stay
//   joined); should that write fail, its old bytes are written back before the error is raised.
// With `expected`, the file must still be that version just before it is replaced, else
// FileChangedError ("The file \"%s\" was changed by another program after it was read" or
// "... was removed by another program after it was read") and nothing is written.
// Raises "Cannot create file \"%s\". %s" + PathSuffix, or "Stream write error"; the old file is
// then as it was and no temporary file stays behind.
FileVersion WriteWholeFile(const std::u16string& path, std::string_view bytes, const FileVersion* expected = nullptr);

// A file (not a folder) exists at the path; links are followed.
bool FileExists(const std::u16string& path);

// A folder exists at the path; links are followed.
bool DirectoryExists(const std::u16string& path);

} // namespace platform
