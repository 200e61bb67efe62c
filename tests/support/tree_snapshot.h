#pragma once

// What a folder tree holds, so that two trees (before and after a run, a folder and its backup)
// compare in one expectation: standard C++ only, for the tests of every folder.

#include <filesystem>
#include <map>
#include <string>

namespace test_support {

// The value of a folder, so that empty folders count too.
inline constexpr const char* kFolderEntry = "<folder>";
// The value of a file that cannot be read, so that trees with such files in them still compare.
inline constexpr const char* kUnreadableEntry = "<unreadable>";

// Every entry below the folder, hidden ones included, by its path relative to the folder with '/'
// between names (UTF-8; on POSIX the name's bytes as they are): a file with its bytes, a folder with
// kFolderEntry, a link as "-> " and the target it names, never followed.
std::map<std::string, std::string> TreeSnapshot(const std::filesystem::path& folder);

} // namespace test_support
