#pragma once

#include <string>
#include <string_view>

namespace platform {

// The path checks made before every read (requireFile true) and every write (false), in order;
// the first that fails raises its Error: "The specified path is too long" (Windows before 10),
// "The path format is not supported", "Path is empty", "Invalid characters in path",
// "The specified path was not found", and for reads "The specified file was not found".
// On POSIX only the checks that mean something there are made: empty, missing folder, missing file.
void CheckPath(std::u16string_view path, bool requireFile);

// The whole content of a file. Other processes may read it meanwhile; the open fails while one
// writes it (Windows). Raises "Cannot open file \"%s\". %s" + PathSuffix, or "Stream read error".
std::string ReadWholeFile(const std::u16string& path);

// Replaces the file's content with bytes, never leaving it half-written: the bytes go into a new
// file in the same folder, flushed to disk, which then takes the old file's place (keeping its
// permission bits on POSIX). Raises "Cannot create file \"%s\". %s" + PathSuffix when the file
// cannot be written (read-only, access denied, open elsewhere on Windows, a folder of that name),
// or "Stream write error"; the old file is then untouched and no temporary file stays behind.
void WriteWholeFile(const std::u16string& path, std::string_view bytes);

// A file (not a folder) exists at the path; links are followed.
bool FileExists(const std::u16string& path);

// A folder exists at the path; links are followed.
bool DirectoryExists(const std::u16string& path);

} // namespace platform
