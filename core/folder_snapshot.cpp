/*
 * Reads a folder tree into memory and changes a tree on disk from one such snapshot to another.
 * MakeFolderHold compares the two snapshots and does not read the disk again, so `present` must
 * match what is there. Its four passes depend on their order: files and folders are removed before
 * any are created or written, which also lets a path change from file to folder or back.
 */
#include "core/folder_snapshot.h"

#include "core/qt_text.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folder_tree.h"
#include "platform/path.h"

#include <iterator>

namespace {

std::u16string Under(const QString& root, const QString& relative) {
    return (root + QChar(platform::kPathDelim) + relative).toStdU16String();
}

} // namespace

FolderSnapshot ReadFolderSnapshot(const QString& root) {
    FolderSnapshot snapshot;
    for (const platform::TreeEntry& entry : platform::ListFolderTree(root.toStdU16String())) {
        const QString path = ToQString(entry.path);
        switch (entry.kind) {
        case platform::TreeEntry::Kind::folder:
            snapshot.folders.insert(path);
            break;
        case platform::TreeEntry::Kind::file:
            snapshot.files.emplace(path, platform::ReadWholeFile(Under(root, path)));
            break;
        case platform::TreeEntry::Kind::other:
            throw platform::Error(u"\"" + Under(root, path) +
                                  u"\" is neither a file nor a folder (a link or a device), which a backup "
                                  u"cannot hold faithfully");
        }
    }
    return snapshot;
}

void MakeFolderHold(const QString& root, const FolderSnapshot& present, const FolderSnapshot& wanted,
                    WorkHooks& hooks) {
    const QString shownRoot = root + QChar(platform::kPathDelim);
    // Files go first, because the next pass removes folders that must be empty by then.
    for (const auto& [path, bytes] : present.files) {
        if (!wanted.files.contains(path)) {
            hooks.Logme(QStringLiteral("  Removing ") + shownRoot + path);
            platform::RemoveFile(Under(root, path));
            hooks.ProcessPendingEvents();
        }
    }
    // Backwards through the sorted set, so "a/b" is removed before "a".
    for (auto it = present.folders.rbegin(); it != present.folders.rend(); ++it) {
        if (!wanted.folders.contains(*it)) {
            hooks.Logme(QStringLiteral("  Removing folder ") + shownRoot + *it);
            platform::RemoveEmptyFolder(Under(root, *it));
            hooks.ProcessPendingEvents();
        }
    }
    // Forwards this time: "a" sorts before "a/b", so a parent exists before its subfolder is
    // created.
    for (const QString& folder : wanted.folders) {
        if (!present.folders.contains(folder)) {
            hooks.Logme(QStringLiteral("  Creating folder ") + shownRoot + folder);
            platform::CreateFolder(Under(root, folder));
            hooks.ProcessPendingEvents();
        }
    }
    for (const auto& [path, bytes] : wanted.files) {
        const auto old = present.files.find(path);
        // A file with equal bytes is neither written nor logged.
        if (old == present.files.end() || old->second != bytes) {
            hooks.Logme(QStringLiteral("  Restoring ") + shownRoot + path);
            platform::WriteWholeFile(Under(root, path), bytes);
            hooks.ProcessPendingEvents();
        }
    }
}
