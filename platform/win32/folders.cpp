/*
 * Creates folders with their missing parents and copies whole folder trees, flushing what it
 * writes to the disk as it goes. CopyFolderTree checks both paths and throws before it writes
 * anything, makes the destination, then hands over to TreeCopy, which walks the source depth
 * first. There a folder is made before its content and given its marks and flushed after it.
 * Errors met during the walk are collected in a list while the rest of the tree is still copied.
 * The path helpers rest on RootLength, which keeps trimming and folder creation from cutting into
 * a drive or share.
 */
#include "platform/folders.h"

#include <windows.h>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/win32/flush.h"
#include "platform/win32/in_use.h"
#include "platform/win32/system.h"

namespace platform {

using win32::ApiPath;
using win32::FailureReason;
using win32::IsDelimiter;
using win32::RetryWhileHeld;
using win32::SystemMessage;

namespace {

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Length of the part of a path that names its root, trailing delimiter included: "C:\", "\",
// "\\server\share\", and the same after "\\?\" or "\\?\UNC\". Zero for a relative path.
size_t RootLength(std::u16string_view path) {
    // The prefix length tells the forms apart: 8 is an extended UNC path, 4 an extended drive
    // path, 0 a plain one. Only 8, or two leading delimiters without a prefix, leads to the server
    // and share search.
    const size_t prefix = win32::ExtendedPrefixLength(path);
    size_t uncStart = std::u16string_view::npos;
    if (prefix == 8) {
        uncStart = 8;
    } else if (prefix == 0 && path.size() >= 2 && IsDelimiter(path[0]) && IsDelimiter(path[1])) {
        uncStart = 2;
    }
    if (uncStart != std::u16string_view::npos) {
        // The root runs past the delimiter after the share: for "\\srv\share\x" the search starts
        // at 2, finds delimiters at 5 and 11, and gives 12. With the server or share cut short,
        // the whole path counts as root.
        size_t server = path.find_first_of(u"\\/", uncStart);
        if (server == std::u16string_view::npos) {
            return path.size();
        }
        size_t share = path.find_first_of(u"\\/", server + 1);
        return share == std::u16string_view::npos ? path.size() : share + 1;
    }
    size_t length = prefix;
    // The drive and the delimiter after it are counted separately: "C:\x" gives 3, "C:x" gives 2,
    // "\x" gives 1 and "\\?\C:\x" gives 7.
    if (path.size() >= length + 2 && IsAsciiLetter(path[length]) && path[length + 1] == u':') {
        length += 2;
    }
    if (path.size() > length && IsDelimiter(path[length])) {
        ++length;
    }
    return length;
}

std::u16string WithoutTrailingDelimiters(std::u16string path) {
    // Measured before trimming, so that the root keeps its delimiter: "C:\dir\\" becomes "C:\dir",
    // but "C:\" stays, since "C:" would mean the current folder of that drive.
    const size_t root = RootLength(path);
    while (path.size() > root && path.size() > 1 && IsDelimiter(path.back())) {
        path.pop_back();
    }
    return path;
}

// A path in the form used to compare folders: absolute, without the "\\?\" prefix, backslashes
// only, no trailing delimiter except a root's.
std::u16string Comparable(std::u16string_view path) {
    std::u16string full = win32::FullPath(path);
    if (win32::StartsWith(full, u"\\\\?\\UNC\\")) {
        // The eight characters of the prefix give way to two backslashes, so "\\?\UNC\srv\share"
        // compares equal to "\\srv\share". This form has to be tested first, because it also
        // starts with "\\?\".
        full = u"\\\\" + full.substr(8);
    } else if (win32::StartsWith(full, u"\\\\?\\")) {
        full = full.substr(4);
    }
    for (char16_t& c : full) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    return WithoutTrailingDelimiters(std::move(full));
}

// File names compare as the file system does: ordinal, case ignored.
bool SameName(std::u16string_view a, std::u16string_view b) {
    const std::wstring wa = ToWide(a);
    const std::wstring wb = ToWide(b);
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
}

std::u16string Join(const std::u16string& folder, std::u16string_view name) {
    std::u16string path = folder;
    // A root such as "C:\" already ends in a delimiter, so joining "a" gives "C:\a" and not
    // "C:\\a".
    if (!path.empty() && !IsDelimiter(path.back())) {
        path += u'\\';
    }
    path += name;
    return path;
}

// True for an empty path too, and for one made up of spaces and control characters, as everything
// up to U+0020 counts as blank.
bool IsBlank(std::u16string_view path) {
    for (char16_t c : path) {
        if (c > u' ') {
            return false;
        }
    }
    return true;
}

bool HasInvalidChars(std::u16string_view path) {
    // Starts behind the extended prefix, whose own question mark would otherwise be refused.
    // Delimiters and colons pass here.
    for (size_t i = win32::ExtendedPrefixLength(path); i < path.size(); ++i) {
        char16_t c = path[i];
        if (c <= 0x1F || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == u'?' || c == u'*') {
            return true;
        }
    }
    return false;
}

// Allows one colon, right after a drive letter: in "C:\a:b" the search starts at 2 and finds the
// one at 4, while "C:\a" has none left to find.
bool HasMisplacedColon(std::u16string_view path) {
    size_t start = win32::ExtendedPrefixLength(path);
    if (path.size() >= start + 2 && IsAsciiLetter(path[start]) && path[start + 1] == u':') {
        start += 2;
    }
    return path.find(u':', start) != std::u16string_view::npos;
}

// Creates the folder and its missing parents, each flushed into the folder above it; 0 when the
// folder exists afterwards, else the error.
DWORD CreateFolderWithParents(const std::u16string& path) {
    const std::u16string folder = WithoutTrailingDelimiters(path);
    if (DirectoryExists(folder)) {
        return ERROR_SUCCESS;
    }
    const size_t root = RootLength(folder);
    // The recursion ends here at the latest; an empty path, with size and root both 0, ends here
    // as well.
    if (folder.size() <= root) {
        return ERROR_PATH_NOT_FOUND; // a root that is not there cannot be made
    }
    size_t delimiter = folder.find_last_of(u"\\/");
    // Goes up only while the parent lies below the root. For "C:\a\b" the delimiter at 4 is past
    // the root length 3, so "C:\a" is made first; for "C:\a" it is at 2 and the folder is created
    // directly.
    if (delimiter != std::u16string::npos && delimiter >= root) {
        if (DWORD error = CreateFolderWithParents(folder.substr(0, delimiter)); error != ERROR_SUCCESS) {
            return error;
        }
    }
    if (CreateDirectoryW(ApiPath(folder).c_str(), nullptr)) {
        return win32::FlushFolderOf(folder); // a backup's folders must outlast a power cut as its files do
    }
    DWORD error = GetLastError();
    // Another program may have made the folder since the check above, which is as good as having
    // made it here. A file of that name also gives this error, and then it stands.
    return error == ERROR_ALREADY_EXISTS && DirectoryExists(folder) ? ERROR_SUCCESS : error;
}

// Tells whether two paths lead to the same folder, which their text cannot when links are
// involved. The index is unique only within a volume, hence the serial number beside it.
struct FolderIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    bool operator==(const FolderIdentity&) const = default;
};

bool IdentityOf(const std::u16string& folder, FolderIdentity& identity) {
    // Opening a folder takes FILE_FLAG_BACKUP_SEMANTICS. Links are followed, so a link yields the
    // identity of its target, which the loop check in TreeCopy depends on.
    win32::HandleGuard handle(CreateFileW(ApiPath(folder).c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) {
        return false;
    }
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// Copies the content of one folder into another that already exists; Copy, CopyEntries and
// CopyFolder call each other for each level. Failures name the source path, and an empty list at
// the end means that none was met.
class TreeCopy {
public:
    std::vector<CopyFailure> failures;

    void Copy(const std::u16string& source, const std::u16string& destination) {
        FolderIdentity identity{};
        bool known = IdentityOf(source, identity);
        // A folder whose identity cannot be read is still copied, only without the loop check for
        // itself.
        if (known) {
            // A folder link that leads back to a folder being copied would never end.
            for (const FolderIdentity& ancestor : ancestors_) {
                if (ancestor == identity) {
                    Fail(source, ERROR_CANT_RESOLVE_FILENAME);
                    return;
                }
            }
            // The list holds just the folders on the way down to this one, and each is taken off
            // again after its content. Two links side by side to the same folder are thus both
            // copied; only a link to a folder above is refused.
            ancestors_.push_back(identity);
        }
        CopyEntries(source, destination);
        if (known) {
            ancestors_.pop_back();
        }
    }

private:
    std::vector<FolderIdentity> ancestors_;

    void Fail(const std::u16string& path, DWORD error) { failures.push_back({path, FailureReason(error)}); }

    void CopyEntries(const std::u16string& source, const std::u16string& destination) {
        WIN32_FIND_DATAW data;
        win32::FindGuard search(FindFirstFileExW(ApiPath(Join(source, u"*")).c_str(), FindExInfoBasic, &data,
                                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!search.valid()) {
            // An empty drive root has not even the "." and ".." entries, so finding no match there
            // is no failure.
            if (DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
                Fail(source, error);
            }
            return;
        }
        do {
            const std::u16string name = FromWide(data.cFileName);
            // Following these would copy the folder into itself or climb out of it. The continue
            // still runs the loop's condition, which fetches the next entry.
            if (name == u"." || name == u"..") {
                continue;
            }
            const std::u16string from = Join(source, name);
            const std::u16string to = Join(destination, name);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                CopyFolder(from, to, data.dwFileAttributes);
            } else {
                CopyOneFile(from, to, data.dwFileAttributes);
            }
        } while (FindNextFileW(search.get(), &data));
        // FindNextFileW returns false at the end and on an error alike. Any other code means that
        // the listing broke off and entries may be missing from the copy.
        if (DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) {
            Fail(source, error);
        }
    }

    void CopyFolder(const std::u16string& from, const std::u16string& to, DWORD attributes) {
        const std::wstring target = ApiPath(to);
        if (!CreateDirectoryW(target.c_str(), nullptr)) {
            DWORD error = GetLastError();
            // A folder already at the destination is merged into; a file of that name is a
            // failure.
            if (error != ERROR_ALREADY_EXISTS || !DirectoryExists(to)) {
                Fail(from, error); // nothing below it can arrive either
                return;
            }
        }
        Copy(from, to);
        // The folder's own marks (hidden, system) go on last, once its content is in place.
        constexpr DWORD kKept =
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if ((attributes & kKept) != 0 && !SetFileAttributesW(target.c_str(), attributes & kKept)) {
            Fail(from, GetLastError());
        }
        if (DWORD error = win32::FlushFolder(to); error != ERROR_SUCCESS) {
            Fail(from, error);
        }
    }

    void CopyOneFile(const std::u16string& from, const std::u16string& to, DWORD attributes) {
        const std::wstring target = ApiPath(to);
        // A read-only, hidden or system file already at the destination would refuse to be replaced.
        DWORD existing = GetFileAttributesW(target.c_str());
        // A folder of that name is left untouched, and CopyFileW then reports the conflict. The
        // result of clearing the marks is not checked, since a file that still refuses makes the
        // copy fail as well.
        if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
            SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        const std::wstring source = ApiPath(from);
        // FALSE lets the copy replace an existing file. RetryWhileHeld sets the last error again
        // before it gives up, so the code read below is that of the last try.
        if (!RetryWhileHeld([&] { return CopyFileW(source.c_str(), target.c_str(), FALSE) != 0; })) {
            Fail(from, GetLastError());
            return;
        }
        if (DWORD error = SettleCopy(target, attributes); error != ERROR_SUCCESS) {
            Fail(from, error);
        }
    }

    // Gives the copy the source's marks (not every system's copy carries the read-only, hidden and
    // system marks along) and flushes it: a backup counts as made only once its bytes are on the disk.
    // The read-only mark, which forbids the write access a flush needs, goes on through the open handle.
    static DWORD SettleCopy(const std::wstring& target, DWORD attributes) {
        constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        const DWORD copied = GetFileAttributesW(target.c_str());
        if (copied == INVALID_FILE_ATTRIBUTES) {
            return GetLastError();
        }
        // Drops only the read-only mark: read-only and hidden (0x3) becomes hidden (0x2). Left in
        // place, the mark would make the open below fail with access denied, which RetryWhileHeld
        // takes for a brief hold and waits out for 0.9 s.
        const DWORD writable = copied & kKept & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        if ((copied & FILE_ATTRIBUTE_READONLY) != 0 &&
            !SetFileAttributesW(target.c_str(), writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL)) {
            return GetLastError();
        }
        HANDLE opened = INVALID_HANDLE_VALUE;
        if (!RetryWhileHeld([&] {
                opened =
                    CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                return opened != INVALID_HANDLE_VALUE;
            })) {
            return GetLastError();
        }
        // The guard takes over only after a successful open; failed tries leave no handle to
        // close.
        win32::HandleGuard copy(opened);
        FILE_BASIC_INFO marks{}; // times left at zero stay as they are
        // Zero would mean "leave the attributes alone" here, so a source without marks needs
        // FILE_ATTRIBUTE_NORMAL to clear what the copy has.
        marks.FileAttributes = (attributes & kKept) != 0 ? attributes & kKept : FILE_ATTRIBUTE_NORMAL;
        // The marks go on before the flush, so that one flush covers them and the content.
        if (!SetFileInformationByHandle(copy.get(), FileBasicInfo, &marks, sizeof(marks)) ||
            !FlushFileBuffers(copy.get())) {
            return GetLastError();
        }
        return ERROR_SUCCESS;
    }
};

} // namespace

// Gives true for a folder that already exists. A blank path, a forbidden character and a failed
// creation all give false, without telling which it was.
bool ForceDirectories(const std::u16string& path) {
    return !IsBlank(path) && !HasInvalidChars(path) && CreateFolderWithParents(path) == ERROR_SUCCESS;
}

// Arguments that cannot work throw; what goes wrong once writing has begun comes back in the list,
// so callers have to look at both.
std::vector<CopyFailure> CopyFolderTree(const std::u16string& source, const std::u16string& destination) {
    if (IsBlank(source) || IsBlank(destination)) {
        throw Error(u"Path is empty");
    }
    for (const std::u16string* path : {&source, &destination}) {
        if (HasInvalidChars(*path)) {
            throw Error(u"Invalid characters in path" + PathSuffix(*path));
        }
    }
    if (HasMisplacedColon(source) || HasMisplacedColon(destination)) {
        throw Error(u"The path format is not supported");
    }
    // From here on both paths are absolute, in messages and in the failures reported.
    const std::u16string from = Comparable(source);
    const std::u16string to = Comparable(destination);
    if (!DirectoryExists(source)) {
        throw Error(u"The specified path was not found" + PathSuffix(from));
    }
    if (SameName(from, to)) {
        throw Error(u"The source directory is the same as the destination directory" + PathSuffix(from));
    }
    // For "D:\x\y" this is "D:\". Testing it here turns a missing drive into an exception rather
    // than an entry in the list.
    const std::u16string drive = to.substr(0, RootLength(to));
    if (!drive.empty() && !DirectoryExists(drive)) {
        throw Error(u"The drive cannot be found" + PathSuffix(to));
    }
    const bool sourceIsRoot = IsDelimiter(from.back());
    // Such a copy would meet its own output while walking the source. The delimiter test keeps
    // neighbours apart: with "C:\data" as source, "C:\database" has a "b" at 7 and is allowed,
    // "C:\data\b" has a delimiter there and is refused. A root source already ends in its
    // delimiter.
    if (to.size() > from.size() && SameName(std::u16string_view(to).substr(0, from.size()), from) &&
        (sourceIsRoot || IsDelimiter(to[from.size()]))) {
        throw Error(u"The destination directory lies inside the source directory" + PathSuffix(to));
    }

    TreeCopy copy;
    if (DWORD error = CreateFolderWithParents(to); error != ERROR_SUCCESS) {
        copy.failures.push_back({to, SystemMessage(error)});
        return copy.failures;
    }
    copy.Copy(from, to);
    // The top folder's entries, and its own name in the folder above it.
    for (DWORD error : {win32::FlushFolder(to), win32::FlushFolderOf(to)}) {
        if (error != ERROR_SUCCESS) {
            copy.failures.push_back({to, FailureReason(error)});
        }
    }
    return copy.failures;
}

} // namespace platform
