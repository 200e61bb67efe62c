#pragma once

#include "core/recovery/run_record.h"
#include "core/work_hooks.h"

#include <QString>
#include <set>
#include <vector>

// What a restore changes to make a profile folder hold what a backup holds, worked out one file at
// a time: the backup's bytes are never all in memory at once.

// The folders and files below a root, by their paths relative to it, joined with the system's
// delimiter; sorted as text, a folder comes before everything below it.
struct FolderListing {
    std::set<QString> folders;
    std::set<QString> files;
    bool operator==(const FolderListing&) const = default;
};

// Lists every folder and file below `root`. Raises platform::Error when any of it cannot be read, and
// for an entry that is neither a file nor a folder (a link, a device): a restore that left something
// out would not make the folder the backup.
FolderListing ListFolder(const QString& root);

// The changes, in the order they are made: the files the backup lacks are removed, then the folders
// it lacks (innermost first); the folders it adds are created; then every file whose bytes differ
// is written, and every file it adds created. Compares the two trees file by file; raises
// platform::Error when a file of either cannot be read.
std::vector<RunRecordEntry> PlanRestore(const QString& root, const FolderListing& present, const QString& backup,
                                        const FolderListing& wanted);

// Makes the changes, each logged and followed by the event pump. Files are written whole or not at
// all, without a flush each: all their new bytes are put on the disk by one volume sync before the
// first of them takes its name, and the caller syncs the volume again after this returns. A created
// file gets the mode of its backup copy. Raises the first failure; what was done before it stays
// done, and no temporary file stays behind.
void ApplyRestore(const QString& root, const QString& backup, const std::vector<RunRecordEntry>& changes,
                  WorkHooks& hooks);

// Whether the folder now holds what the backup holds: the same entries, and the changed files with
// the backup's bytes.
bool HoldsBackup(const QString& root, const QString& backup, const FolderListing& wanted,
                 const std::vector<RunRecordEntry>& changes);
