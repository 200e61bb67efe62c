/*
 * Works out the changes that turn one folder tree into a copy of another, carries them out and
 * checks the result. ListFolder takes a listing of each tree, PlanRestore compares two listings,
 * ApplyRestore works through the planned entries in order, and HoldsBackup lists the folder again
 * afterwards. RestoreCommand runs the same sequence for the restore and for putting the folder
 * back, with the fresh backup as the source the second time. Nothing is kept between calls, so a
 * plan is good only while the folder stays as it was listed.
 */
#include "core/restore/restore_plan.h"

#include "core/paths.h"
#include "core/qt_text.h"
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folder_tree.h"

namespace {

std::u16string Under(const QString& root, const QString& relative) {
    return ToPlatformPath(JoinPath(root, relative));
}

// Differing sizes settle the answer without reading either file. When the sizes agree, or one of
// them is not known, both files are read whole, so a rewrite that keeps the length is still
// noticed.
bool SameBytes(const std::u16string& a, const std::u16string& b) {
    const std::optional<platform::FileVersion> va = platform::CurrentVersion(a);
    const std::optional<platform::FileVersion> vb = platform::CurrentVersion(b);
    if (va && vb && va->size != vb->size) {
        return false;
    }
    return platform::ReadWholeFile(a) == platform::ReadWholeFile(b);
}

RunRecordEntry Change(RunRecordEntry::Change change, const QString& path) {
    RunRecordEntry entry;
    entry.change = change;
    entry.path = path;
    return entry;
}

} // namespace

FolderListing ListFolder(const QString& root) {
    // The sets make the comparison in HoldsBackup independent of the order in which the tree is
    // walked.
    FolderListing listing;
    for (const platform::TreeEntry& entry : platform::ListFolderTree(ToPlatformPath(root))) {
        const QString path = FromPlatformPath(entry.path);
        switch (entry.kind) {
        case platform::TreeEntry::Kind::folder:
            listing.folders.insert(path);
            break;
        case platform::TreeEntry::Kind::file:
            listing.files.insert(path);
            break;
        case platform::TreeEntry::Kind::other:
            throw platform::Error(u"\"" + Under(root, path) +
                                  u"\" is neither a file nor a folder (a link or a device), which a backup "
                                  u"cannot hold faithfully");
        }
    }
    return listing;
}

std::vector<RunRecordEntry> PlanRestore(const QString& root, const FolderListing& present, const QString& backup,
                                        const FolderListing& wanted) {
    std::vector<RunRecordEntry> changes;
    // Removals are planned before creations so that a name can change its kind: if "x" is a file
    // here and a folder in the backup, the file goes before the folder is created.
    for (const QString& file : present.files) {
        if (!wanted.files.contains(file)) {
            changes.push_back(Change(RunRecordEntry::Change::remove, file));
        }
    }
    // RemoveEmptyFolder needs an empty folder. Walking the sorted set backwards reaches "a/b"
    // before "a", and the files inside were planned for removal above.
    for (auto it = present.folders.rbegin(); it != present.folders.rend(); ++it) {
        if (!wanted.folders.contains(*it)) {
            changes.push_back(Change(RunRecordEntry::Change::removeFolder, *it));
        }
    }
    // Forward order here, so that "a" exists before "a/b" is created in it.
    for (const QString& folder : wanted.folders) {
        if (!present.folders.contains(folder)) {
            changes.push_back(Change(RunRecordEntry::Change::createFolder, folder));
        }
    }
    for (const QString& file : wanted.files) {
        if (!present.files.contains(file)) {
            // A file with the same bytes on both sides gets no entry, so it is neither written nor
            // recorded.
            changes.push_back(Change(RunRecordEntry::Change::create, file));
        } else if (!SameBytes(Under(root, file), Under(backup, file))) {
            changes.push_back(Change(RunRecordEntry::Change::rewrite, file));
        }
    }
    return changes;
}

void ApplyRestore(const QString& root, const QString& backup, const std::vector<RunRecordEntry>& changes,
                  WorkHooks& hooks) {
    // A power cut must never leave a name on bytes that are not on the disk: the files' new bytes
    // all go into temporary files first, one volume sync puts them on the disk, then they take
    // their names (StagedWrites::PlaceAll), and the caller syncs again before the run counts as done.
    platform::StagedWrites writes;
    std::vector<const RunRecordEntry*> created;
    qsizetype done = 0;
    for (const RunRecordEntry& change : changes) {
        // Counts the changes already finished: with three changes it reports 0, 1 and 2 of 3.
        hooks.Progress(QStringLiteral("Restoring"), done++, static_cast<qsizetype>(changes.size()));
        const QString shown = JoinPath(root, change.path);
        const std::u16string target = ToPlatformPath(shown);
        switch (change.change) {
        case RunRecordEntry::Change::remove:
            hooks.Logme(QStringLiteral("  Removing ") + shown);
            platform::RemoveFile(target);
            break;
        case RunRecordEntry::Change::removeFolder:
            hooks.Logme(QStringLiteral("  Removing folder ") + shown);
            platform::RemoveEmptyFolder(target);
            break;
        case RunRecordEntry::Change::createFolder:
            hooks.Logme(QStringLiteral("  Creating folder ") + shown);
            platform::CreateFolder(target);
            break;
        case RunRecordEntry::Change::rewrite:
        case RunRecordEntry::Change::create:
            hooks.Logme(QStringLiteral("  Restoring ") + shown);
            // Removals and new folders take effect at once in this loop, but file contents are
            // only staged. If reading a backup file fails here, the files due for a rewrite still
            // have their old bytes.
            writes.Stage(target, platform::ReadWholeFile(Under(backup, change.path)));
            if (change.change == RunRecordEntry::Change::create) {
                created.push_back(&change);
            }
            break;
        }
        hooks.ProcessPendingEvents();
    }
    writes.PlaceAll();
    // Modes wait until PlaceAll has returned, because a created file does not have its name before
    // that.
    for (const RunRecordEntry* change : created) {
        platform::CopyFileMode(Under(backup, change->path), Under(root, change->path));
    }
}

bool HoldsBackup(const QString& root, const QString& backup, const FolderListing& wanted,
                 const std::vector<RunRecordEntry>& changes) {
    // Comparing whole listings catches leftovers as well as missing entries.
    if (ListFolder(root) != wanted) {
        return false;
    }
    // Only written files are compared again; PlanRestore already found the others equal.
    for (const RunRecordEntry& change : changes) {
        if ((change.change == RunRecordEntry::Change::rewrite || change.change == RunRecordEntry::Change::create) &&
            !SameBytes(Under(root, change.path), Under(backup, change.path))) {
            return false;
        }
    }
    return true;
}
