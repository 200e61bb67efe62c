#pragma once

#include <string>
#include <vector>

namespace platform {

// Lists the files (and folders) whose names match the mask part of `mask`, below the folder part of
// it: the list is emptied first; subfolders come before a folder's own files; a maximum depth of 2
// reaches the start folder and its immediate subfolders (0 or less: no limit); hidden and system
// entries are passed over; a folder whose name matches is listed with a trailing delimiter; names
// come in the order the system gives them; a folder that is missing or unreadable gives nothing.
// `attributes` 0 lists ordinary files; `storeFullPath` and `searchSubfolders` as their names say.
void ListMatchingFiles(const std::u16string& mask, int attributes, std::vector<std::u16string>& list,
                       bool storeFullPath, bool searchSubfolders, int maxDepth);

// The bare names of the files (not folders, not hidden or system ones) that `mask` matches in its
// one folder, in the order the system gives them.
std::vector<std::u16string> ListFolderFileNames(const std::u16string& mask);

// An entry of a folder tree that a run which rewrites files must not pass over in silence.
struct UnusualEntry {
    enum class Why {
        link,           // a symbolic link, junction or other reparse point: its target lies elsewhere
        undecodableName // a name that is no valid text in the system's encoding (POSIX only)
    };
    std::u16string path; // the full path; an undecodable name shows U+FFFD for each bad byte
    Why why;
};

// Every link and every undecodable name below `folder` (the folder itself is not looked at), in
// the order of a depth-first walk that never follows a link; at most `limit` of them. A folder
// that cannot be read is not an entry of its own: it gives nothing.
std::vector<UnusualEntry> FindUnusualEntries(const std::u16string& folder, std::size_t limit);

// Wildcard match of a name against a mask: "*", "?" and bracketed sets, a to z matching A to Z;
// "*.*" matches every name.
bool MatchesMask(std::u16string_view name, std::u16string_view mask);

} // namespace platform
