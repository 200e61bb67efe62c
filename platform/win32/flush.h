#pragma once

// Flushes to the disk what the system still holds in memory of a file or a folder, so that a change
// counts as made only once a power cut can no longer undo it.

#include <windows.h>

#include <string>

namespace platform::win32 {

// The file's data and its own record (size, times, attributes). ERROR_SUCCESS, or the error.
DWORD FlushFile(const std::u16string& path);

// The folder's entries: names added, replaced or removed in it. A file system that cannot flush a
// folder, or a folder this process may not open for writing, is no error: Windows offers nothing
// more there, and NTFS keeps such changes in its journal, which the system writes out by itself
// shortly after. ERROR_SUCCESS, or the error of a flush that the system took on and failed.
DWORD FlushFolder(const std::u16string& folder);

// The same for the folder that holds `path`.
DWORD FlushFolderOf(const std::u16string& path);

} // namespace platform::win32
