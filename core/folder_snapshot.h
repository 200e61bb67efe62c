#pragma once

#include "core/work_hooks.h"

#include <QString>
#include <map>
#include <set>
#include <string>

// The whole content of a folder tree held in memory: what a restore makes a profile folder equal to,
// and what it puts back when it cannot finish. Paths are relative to the tree's root, joined with the
// system's delimiter; sorted as text, a folder comes before everything below it.
struct FolderSnapshot {
    std::set<QString> folders;
    std::map<QString, std::string> files; // path and bytes

    bool operator==(const FolderSnapshot&) const = default;
};

// Reads every folder and file below `root`. Raises platform::Error when any of it cannot be read, and
// for an entry that is neither a file nor a folder (a link, a device): a snapshot that left something
// out would not be the folder.
FolderSnapshot ReadFolderSnapshot(const QString& root);

// Makes the tree below `root`, which holds `present`, hold exactly `wanted`: removes the files, then
// the folders, that `wanted` lacks (deepest first), creates the folders it adds, and writes every file
// whose bytes differ (each whole or not at all). Each step is logged and followed by the event pump.
// Raises the first failure; what was done before it stays done.
void MakeFolderHold(const QString& root, const FolderSnapshot& present, const FolderSnapshot& wanted, WorkHooks& hooks);
