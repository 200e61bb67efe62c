/*
 * Lists everything below a folder and creates or removes single files and folders, reporting
 * failures by throwing an Error that carries the full path and the system's reason. The listing
 * recurses through Walk, which appends to one shared vector. Each removal or creation first
 * changes the entry, then flushes the folder that holds it, and returns normally only if both
 * succeed. Removals go through RetryWhileHeld, so that an entry briefly held elsewhere can still
 * be removed.
 */
#include "platform/folder_tree.h"

#include <windows.h>

#include "platform/error.h"
#include "platform/win32/flush.h"
#include "platform/win32/in_use.h"
#include "platform/win32/system.h"

namespace platform {

using win32::ApiPath;
using win32::FailureReason;
using win32::FindGuard;
using win32::FlushFolderOf;
using win32::FullPath;
using win32::RetryWhileHeld;

namespace {

[[noreturn]] void Raise(const char16_t* what, const std::u16string& path, DWORD code) {
    throw Error(std::u16string(what) + u" \"" + FullPath(path) + u"\". " + FailureReason(code) + PathSuffix(path));
}

// Matches exactly "." and "..". A name such as ".git" fails at its second character and "..." at
// its third, so both are listed.
bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Paths in `entries` are relative to `root`: with relative "a\b", a file c is stored as "a\b\c".
// An unreadable folder at any depth throws and so ends the whole listing.
void Walk(const std::u16string& root, const std::u16string& relative, std::vector<TreeEntry>& entries) {
    const std::u16string folder = relative.empty() ? root : root + u'\\' + relative;
    WIN32_FIND_DATAW data;
    FindGuard search(
        FindFirstFileExW(ApiPath(folder + u"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!search.valid()) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) {
            return; // a drive's empty root: no "." or ".." either
        }
        Raise(u"Cannot read folder", folder, code);
    }
    std::vector<TreeEntry> here;
    do {
        if (IsDotEntry(data.cFileName)) {
            continue;
        }
        const std::u16string name = FromWide(data.cFileName);
        const std::u16string path = relative.empty() ? name : relative + u'\\' + name;
        const DWORD attributes = data.dwFileAttributes;
        // The reparse test comes first because a folder link carries the directory attribute too.
        // As `other` it is listed but not entered, which keeps the recursion from following links
        // out of the tree or round in circles.
        const TreeEntry::Kind kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? TreeEntry::Kind::other
                                     : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? TreeEntry::Kind::folder
                                                                                      : TreeEntry::Kind::file;
        here.push_back({path, kind});
    } while (FindNextFileW(search.get(), &data));
    // FindNextFileW returns zero both at the end and on failure; only the error code tells a
    // complete listing from a truncated one.
    if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES) {
        Raise(u"Cannot read folder", folder, code);
    }
    // A folder is added before its contents, so reading the list backwards meets the contents
    // first, as removal with RemoveEmptyFolder needs.
    for (const TreeEntry& entry : here) {
        entries.push_back(entry);
        if (entry.kind == TreeEntry::Kind::folder) {
            Walk(root, entry.path, entries);
        }
    }
}

// A removal or a new folder counts as done only once its folder's entries are on the disk.
void FlushRemovedOrCreated(const std::u16string& path, const char16_t* what) {
    // When this throws, the entry has already been removed or created; only the flush failed.
    if (const DWORD code = FlushFolderOf(path); code != ERROR_SUCCESS) {
        Raise(what, path, code);
    }
}

} // namespace

std::vector<TreeEntry> ListFolderTree(const std::u16string& folder) {
    std::vector<TreeEntry> entries;
    Walk(folder, {}, entries);
    return entries;
}

void RemoveFile(const std::u16string& path) {
    const std::wstring api = ApiPath(path);
    // A read-only file is removed too: its bytes are kept in a backup before anything is removed. Its
    // mark goes first, so that the wait for a file held elsewhere is not spent on it.
    const DWORD attributes = GetFileAttributesW(api.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                          (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (readOnly) {
        SetFileAttributesW(api.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    if (!RetryWhileHeld([&] { return DeleteFileW(api.c_str()) != 0; })) {
        // Read before the attributes are restored, since that call may overwrite the last error.
        const DWORD code = GetLastError();
        if (readOnly) {
            SetFileAttributesW(api.c_str(), attributes);
        }
        Raise(u"Cannot remove", path, code);
    }
    FlushRemovedOrCreated(path, u"Cannot remove");
}

void RemoveEmptyFolder(const std::u16string& path) {
    if (!RetryWhileHeld([&] { return RemoveDirectoryW(ApiPath(path).c_str()) != 0; })) {
        Raise(u"Cannot remove", path, GetLastError());
    }
    FlushRemovedOrCreated(path, u"Cannot remove");
}

void CreateFolder(const std::u16string& path) {
    const std::wstring api = ApiPath(path);
    if (CreateDirectoryW(api.c_str(), nullptr)) {
        FlushRemovedOrCreated(path, u"Cannot create folder");
        return;
    }
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(api.c_str());
    // An existing folder counts as success, without a flush; a file of that name still raises.
    if (code == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return;
    }
    Raise(u"Cannot create folder", path, code);
}

} // namespace platform
