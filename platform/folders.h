#pragma once

#include <string>
#include <vector>

namespace platform {

// Creates the folder with every missing parent. True when the folder exists afterwards.
bool ForceDirectories(const std::u16string& path);

struct CopyFailure {
    std::u16string path;   // the entry that could not be created or copied
    std::u16string reason; // the system's description of why
};

// Copies the folder tree `source` into `destination` (created with its parents), depth first,
// hidden and system entries included, replacing files that are already there. Before anything
// is copied it refuses, raising Error, in this order: "Path is empty"; "Invalid characters in path";
// "The path format is not supported"; "The specified path was not found" (source missing);
// "The source directory is the same as the destination directory"; "The drive cannot be found";
// "The destination directory lies inside the source directory". Entries that cannot be copied
// don't stop the walk: each is reported in the result, which is empty for a complete copy.
std::vector<CopyFailure> CopyFolderTree(const std::u16string& source, const std::u16string& destination);

} // namespace platform
