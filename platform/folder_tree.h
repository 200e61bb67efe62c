#pragma once

#include <string>
#include <vector>

namespace platform {

// One entry below a folder, as a restore sees it: its path relative to that folder (names joined
// with the system's delimiter) and what it is. Links are never followed: a link is `other`, like a
// device, a fifo or a socket.
struct TreeEntry {
    enum class Kind { folder, file, other };
    std::u16string path;
    Kind kind;
};

// Every entry below `folder`, hidden and system ones included; a folder comes before what it holds.
// Raises Error ("Cannot read folder \"%s\". %s" + PathSuffix) when the folder or one below it cannot
// be read, and for a name that is no valid text on this system: a listing with gaps would let a
// restore remove or keep the wrong things.
std::vector<TreeEntry> ListFolderTree(const std::u16string& folder);

// Removes one file (a read-only one too), or one empty folder. Raise Error ("Cannot remove \"%s\". %s"
// + PathSuffix) when it stays.
void RemoveFile(const std::u16string& path);
void RemoveEmptyFolder(const std::u16string& path);

// Creates one folder whose parent exists. Raises Error ("Cannot create folder \"%s\". %s" +
// PathSuffix) unless a folder is there afterwards.
void CreateFolder(const std::u16string& path);

} // namespace platform
