#include "platform/file_io.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/durability.h"
#include "platform/error.h"
#include "platform/leftovers.h"
#include "platform/win32/flush.h"
#include "platform/win32/in_use.h"
#include "platform/win32/system.h"

namespace platform {

namespace win32 {
ReplaceFileFunction replaceFile = ::ReplaceFileW;
} // namespace win32

using win32::ApiPath;
using win32::FailureReason;
using win32::FullPath;
using win32::HandleGuard;
using win32::RetryWhileHeld;

namespace {

// Windows before 10 refuses paths of MAX_PATH characters or more that lack the "\\?\" prefix. The
// version comes from ntdll because GetVersionEx answers with whatever the manifest claims.
bool SystemBeforeWindows10() {
    static const bool before = [] {
        using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (ntdll == nullptr) {
            return false;
        }
        auto rtlGetVersion =
            reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")));
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) {
            return false;
        }
        return info.dwMajorVersion < 10;
    }();
    return before;
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsInvalidPathChar(char16_t c) {
    return c <= 0x1F || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == u'?' || c == u'*';
}

// The folder that a path names its file in: everything before the last delimiter, keeping the
// delimiter after a drive ("C:\a" lies in "C:\"). Empty for a bare name in the current folder.
std::u16string_view FolderOf(std::u16string_view path) {
    size_t delimiter = path.find_last_of(u"\\/:");
    if (delimiter == std::u16string_view::npos) {
        return {};
    }
    if (path[delimiter] == u':') {
        return path.substr(0, delimiter + 1);
    }
    std::u16string_view folder = path.substr(0, delimiter);
    if (folder.empty() || folder.back() == u':' || folder == u"\\" || folder == u"/") {
        return path.substr(0, delimiter + 1); // a root: "C:\" or "\"
    }
    return folder;
}

[[noreturn]] void RaiseWithPath(std::u16string message, std::u16string_view path) {
    throw Error(message + PathSuffix(path));
}

[[noreturn]] void RaiseCannot(const char16_t* what, const std::u16string& path, DWORD code) {
    throw Error(std::u16string(what) + u" \"" + FullPath(path) + u"\". " + FailureReason(code) + PathSuffix(path));
}

// A name for the new content beside the file, unique within this process and unlikely to clash with
// anything else. It is short whatever the file's name, so that it fits wherever the file's own path
// fits, and it does not end in the file's extension, so listings by mask pass it over.
std::u16string TemporaryPathBeside(const std::u16string& path) {
    static std::atomic<unsigned> counter{0};
    std::u16string_view folder = FolderOf(path);
    std::u16string_view name = std::u16string_view(path).substr(folder.size());
    while (!name.empty() && win32::IsDelimiter(name.front())) {
        name.remove_prefix(1);
    }
    std::u16string temporary(path.substr(0, path.size() - name.size()));
    temporary += kWriteLeftoverPrefix;
    temporary += FromUtf8(std::to_string(GetCurrentProcessId()));
    temporary += u'-';
    temporary += FromUtf8(std::to_string(counter++));
    temporary += u".tmp";
    return temporary;
}

// Deletes the temporary file unless it has been moved into place or must be kept.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) {
            SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A scanner may be reading the fresh file.
            RetryWhileHeld([this] { return DeleteFileW(path_.c_str()) != 0; });
        }
    }
    const std::wstring& path() const { return path_; }
    void Release() { path_.clear(); }

private:
    std::wstring path_;
};

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Reads the rest of the file from where the handle stands: `size` bytes, as its information gave.
bool ReadAll(HANDLE file, std::uint64_t size, std::string& bytes) {
    if (size > std::numeric_limits<size_t>::max() / 2) {
        return false;
    }
    bytes.assign(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(file, bytes.data() + done, chunk, &read, nullptr) || read == 0) {
            return false;
        }
        done += read;
    }
    return true;
}

std::uint64_t Join(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

FileVersion VersionOf(const BY_HANDLE_FILE_INFORMATION& info) {
    FileVersion version;
    version.device = info.dwVolumeSerialNumber;
    version.file = Join(info.nFileIndexHigh, info.nFileIndexLow);
    version.size = Join(info.nFileSizeHigh, info.nFileSizeLow);
    version.modified =
        static_cast<std::int64_t>(Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    return version;
}

[[noreturn]] void RaiseChanged(const std::u16string& path, bool removed) {
    throw FileChangedError(FullPath(path), removed ? FileChangedError::What::removed : FileChangedError::What::changed,
                           path);
}

// Raises FileChangedError unless the file there now is the expected version.
void RequireVersion(const std::u16string& path, const FileVersion& expected) {
    std::optional<FileVersion> now = CurrentVersion(path);
    if (!now) {
        RaiseChanged(path, GetFileAttributesW(ApiPath(path).c_str()) == INVALID_FILE_ATTRIBUTES);
    }
    if (*now != expected) {
        RaiseChanged(path, false);
    }
}

// Opens the existing file for reading and writing with no sharing: that asks exactly what writing it
// needs (a read-only file, access denied, a folder of that name and a file open elsewhere all refuse)
// and leaves its content alone. A file that another program holds for a moment is waited for. No file
// there gives an invalid handle; every other refusal raises the write's error.
HANDLE OpenToReplace(const std::u16string& path) {
    const std::wstring api = ApiPath(path);
    // The read-only mark is asked for explicitly: a system that lets an administrator open such a file
    // for writing (Wine run as root does) must not make the file writable for the program. It and a
    // folder of that name are refused at once, without waiting as for a file held elsewhere.
    const DWORD attributes = GetFileAttributesW(api.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        RaiseCannot(u"Cannot create file", path, ERROR_ACCESS_DENIED);
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    if (!RetryWhileHeld([&] {
            file = CreateFileW(api.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            return file != INVALID_HANDLE_VALUE;
        })) {
        if (DWORD code = GetLastError(); code != ERROR_FILE_NOT_FOUND) {
            RaiseCannot(u"Cannot create file", path, code);
        }
    }
    return file;
}

// The version of what was just written through the handle, flushed. The last write time is set
// explicitly, which keeps the system from moving it again when the handle closes; a rewrite in
// place that lands on the old file's time is moved one tick past it, so that its version differs.
bool SettleWritten(HANDLE file, const BY_HANDLE_FILE_INFORMATION* before, FileVersion& version) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!FlushFileBuffers(file) || !GetFileInformationByHandle(file, &info)) {
        return false;
    }
    if (before != nullptr && CompareFileTime(&info.ftLastWriteTime, &before->ftLastWriteTime) <= 0) {
        std::uint64_t ticks = Join(before->ftLastWriteTime.dwHighDateTime, before->ftLastWriteTime.dwLowDateTime) + 1;
        info.ftLastWriteTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
        info.ftLastWriteTime.dwLowDateTime = static_cast<DWORD>(ticks);
    }
    if (!SetFileTime(file, nullptr, nullptr, &info.ftLastWriteTime)) {
        return false;
    }
    version = VersionOf(info);
    return true;
}

bool RewriteFromStart(HANDLE file, std::string_view bytes) {
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, bytes) && SetEndOfFile(file);
}

// Rewrites the file through the handle that holds it open without sharing: other hard links see the
// new bytes too, and no new entry is needed in its folder. Should the write fail, the old bytes,
// read first, are written back before the error is raised.
FileVersion WriteInPlace(HANDLE file, const std::u16string& path, std::string_view bytes,
                         const BY_HANDLE_FILE_INFORMATION& before) {
    std::string old;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) ||
        !ReadAll(file, Join(before.nFileSizeHigh, before.nFileSizeLow), old)) {
        throw Error(u"Stream read error");
    }
    FileVersion written;
    if (RewriteFromStart(file, bytes) && SettleWritten(file, &before, written)) {
        return written;
    }
    if (!RewriteFromStart(file, old) || !FlushFileBuffers(file)) {
        throw Error(u"Stream write error. The file was left incomplete: \"" + FullPath(path) + u"\"" +
                    PathSuffix(path));
    }
    throw Error(u"Stream write error");
}

// Moves the temporary file to the file's name (over what is there when `replace`), waiting for a
// program that holds either for a moment.
bool MoveIntoPlace(const TemporaryFile& temporary, const std::wstring& target, bool replace) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return RetryWhileHeld([&] { return MoveFileExW(temporary.path().c_str(), target.c_str(), flags) != 0; });
}

// The write counts as done only once the file under its new name is on the disk: its data was
// flushed before it was put in place, but the move or replace changed its record and its folder.
// MOVEFILE_WRITE_THROUGH covers only a move between volumes, and ReplaceFileW has no such flag.
void FlushPlaced(const std::u16string& path) {
    DWORD code = win32::FlushFile(path);
    if (code == ERROR_SUCCESS) {
        code = win32::FlushFolderOf(path);
    }
    if (code != ERROR_SUCCESS) {
        RaiseCannot(u"Cannot create file", path, code);
    }
}

// The old file has left its name and the new content exists only as the temporary file: the file
// must now be moved into place, and if even that fails the temporary file is all there is, so it
// stays and the error names it.
void MoveReplacementIntoPlace(TemporaryFile& temporary, const std::wstring& target, const std::u16string& path) {
    if (MoveIntoPlace(temporary, target, true)) {
        temporary.Release();
        FlushPlaced(path);
        return;
    }
    DWORD code = GetLastError();
    std::u16string kept = FullPath(FromWide(temporary.path()));
    temporary.Release();
    throw Error(u"Cannot create file \"" + FullPath(path) + u"\". " + FailureReason(code) +
                u". Its new content was saved as \"" + kept + u"\"" + PathSuffix(path));
}

// Puts the new content, written and flushed as the temporary file, in the old file's place.
// ReplaceFileW keeps the old file's attributes, security and creation time.
FileVersion ReplaceWithTemporary(TemporaryFile& temporary, const std::wstring& target, const std::u16string& path,
                                 std::string_view bytes, const FileVersion* expected, const FileVersion& written) {
    // While another program holds either file for a moment the replace is tried again, each time only
    // if the file is still the version expected: whatever that program wrote meanwhile is kept.
    bool retrying = false;
    const bool replaced = RetryWhileHeld([&] {
        if (retrying && expected != nullptr) {
            RequireVersion(path, *expected);
        }
        retrying = true;
        return win32::replaceFile(target.c_str(), temporary.path().c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                  nullptr, nullptr) != 0;
    });
    if (replaced) {
        temporary.Release();
        FlushPlaced(path);
        return written;
    }
    DWORD code = GetLastError();
    switch (code) {
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        // Without a backup name the old file has been deleted already.
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        // The old file has been moved aside under a name of the system's choosing.
        MoveReplacementIntoPlace(temporary, target, path);
        return written;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        // Some network file systems cannot replace; a plain move still never leaves a torn file.
        if (!MoveIntoPlace(temporary, target, true)) {
            RaiseCannot(u"Cannot create file", path, code);
        }
        temporary.Release();
        FlushPlaced(path);
        return written;
    case ERROR_ACCESS_DENIED:
    case ERROR_UNABLE_TO_REMOVE_REPLACED: {
        // Both files keep their names. The old file may not leave its name (the folder forbids
        // it), yet may still be written: in place, as with the folder that forbids new files.
        HandleGuard again(OpenToReplace(path));
        BY_HANDLE_FILE_INFORMATION now{};
        if (!again.valid() && expected != nullptr) {
            RaiseChanged(path, true);
        }
        if (!again.valid() || !GetFileInformationByHandle(again.get(), &now)) {
            RaiseCannot(u"Cannot create file", path, code);
        }
        if (expected != nullptr && VersionOf(now) != *expected) {
            RaiseChanged(path, false);
        }
        return WriteInPlace(again.get(), path, bytes, now);
    }
    default:
        RaiseCannot(u"Cannot create file", path, code);
    }
}

} // namespace

void CheckPath(std::u16string_view path, bool requireFile) {
    const size_t prefix = win32::ExtendedPrefixLength(path);

    if (SystemBeforeWindows10() && path.size() >= MAX_PATH && !win32::StartsWith(path, u"\\\\?\\")) {
        RaiseWithPath(u"The specified path is too long", path);
    }

    size_t start = prefix;
    if (path.size() >= start + 2 && IsAsciiLetter(path[start]) && path[start + 1] == u':') {
        start += 2;
    }
    if (path.find(u':', start) != std::u16string_view::npos) {
        throw Error(u"The path format is not supported");
    }

    bool blank = true;
    for (char16_t c : path) {
        if (c > u' ') {
            blank = false;
            break;
        }
    }
    if (blank) {
        throw Error(u"Path is empty");
    }

    for (size_t i = prefix; i < path.size(); ++i) {
        if (IsInvalidPathChar(path[i])) {
            RaiseWithPath(u"Invalid characters in path", path);
        }
    }

    std::u16string_view folder = FolderOf(path);
    if (!folder.empty() && !DirectoryExists(std::u16string(folder))) {
        RaiseWithPath(u"The specified path was not found", path);
    }

    if (requireFile && !FileExists(std::u16string(path))) {
        RaiseWithPath(u"The specified file was not found", path);
    }
}

std::string ReadWholeFile(const std::u16string& path, FileVersion* version) {
    // Sharing reads only: the open fails while someone writes the file, rather than reading it torn.
    HandleGuard file(CreateFileW(ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        RaiseCannot(u"Cannot open file", path, GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION info;
    std::string bytes;
    if (!GetFileInformationByHandle(file.get(), &info) ||
        !ReadAll(file.get(), Join(info.nFileSizeHigh, info.nFileSizeLow), bytes)) {
        throw Error(u"Stream read error");
    }
    if (version != nullptr) {
        *version = VersionOf(info);
    }
    return bytes;
}

std::string ReadCheckedFile(const std::u16string& path, FileVersion* version) {
    CheckPath(path, true);
    return ReadWholeFile(path, version);
}

void CheckReadable(const std::u16string& path) {
    // The same open as ReadWholeFile's, so that it fails for the same reasons.
    HandleGuard file(CreateFileW(ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        RaiseCannot(u"Cannot open file", path, GetLastError());
    }
}

std::optional<FileVersion> CurrentVersion(const std::u16string& path) {
    // Asking for attributes alone conflicts with no sharing mode, so a file that another program
    // holds open still answers.
    HandleGuard file(CreateFileW(ApiPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return VersionOf(info);
}

void CheckReplaceable(const std::u16string& path) {
    HandleGuard file(OpenToReplace(path));
}

namespace {

FileVersion WriteFlushed(const std::u16string& path, std::string_view bytes, const FileVersion* expected) {
    const std::wstring target = ApiPath(path);

    // Held until just before the replace: meanwhile no other program can change, rename or remove
    // the file, so the version checked here stays true while the new content is written.
    HandleGuard existing(OpenToReplace(path));
    const bool replacing = existing.valid();
    BY_HANDLE_FILE_INFORMATION old{};
    if (replacing && !GetFileInformationByHandle(existing.get(), &old)) {
        RaiseCannot(u"Cannot create file", path, GetLastError());
    }
    if (expected != nullptr && (!replacing || VersionOf(old) != *expected)) {
        RaiseChanged(path, !replacing);
    }
    // A new file in its place would part the other names of this one from it.
    if (replacing && old.nNumberOfLinks > 1) {
        return WriteInPlace(existing.get(), path, bytes, old);
    }

    // The new content carries the old file's marks from the start, so that a hidden or system file
    // stays one even where replacing does not carry them over.
    DWORD marks = FILE_ATTRIBUTE_NORMAL;
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (replacing && (old.dwFileAttributes & kKept) != 0) {
        marks = old.dwFileAttributes & kKept;
    }

    // Not waited for as a held file: no other program knows this fresh name yet, and access denied
    // here means a folder that forbids new files, where the file is written in place.
    HANDLE created = INVALID_HANDLE_VALUE;
    std::wstring temporaryPath;
    for (unsigned attempt = 0; attempt < 16 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temporaryPath = ApiPath(TemporaryPathBeside(path));
        created = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, marks, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (created == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        // A folder where we may not create files can still hold a file we may write.
        if (replacing && code == ERROR_ACCESS_DENIED) {
            return WriteInPlace(existing.get(), path, bytes, old);
        }
        RaiseCannot(u"Cannot create file", path, code);
    }
    TemporaryFile temporary(temporaryPath);
    FileVersion written;
    {
        HandleGuard file(created);
        if (!WriteAll(file.get(), bytes) || !SettleWritten(file.get(), nullptr, written)) {
            throw Error(u"Stream write error");
        }
    }

    existing.Close();
    // Checked again as late as possible: whatever another program wrote until now is kept.
    if (expected != nullptr) {
        RequireVersion(path, *expected);
    }

    if (!replacing) {
        // Not over a file that another program created meanwhile.
        if (!MoveIntoPlace(temporary, target, false)) {
            RaiseCannot(u"Cannot create file", path, GetLastError());
        }
        temporary.Release();
        FlushPlaced(path);
        return written;
    }

    return ReplaceWithTemporary(temporary, target, path, bytes, expected, written);
}

} // namespace

FileVersion WriteWholeFile(const std::u16string& path, std::string_view bytes, const FileVersion* expected) {
    const FileVersion written = WriteFlushed(path, bytes, expected);
    // Flushed before its move and again under its name: the whole write is on the disk.
    NoteDiskStep(DiskStep::flushedWrite, path);
    return written;
}

bool FileExists(const std::u16string& path) {
    DWORD attributes = 0;
    return win32::TargetAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::u16string& path) {
    DWORD attributes = 0;
    return win32::TargetAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace platform
