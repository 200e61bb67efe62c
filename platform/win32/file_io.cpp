#include "platform/file_io.h"

#include <windows.h>

#include <atomic>
#include <limits>

#include "platform/error.h"
#include "platform/win32/system.h"

namespace platform {

using win32::ApiPath;
using win32::FullPath;
using win32::HandleGuard;
using win32::SystemMessage;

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
    throw Error(std::u16string(what) + u" \"" + FullPath(path) + u"\". " + SystemMessage(code) + PathSuffix(path));
}

// A name for the new content beside the file, unique within this process and unlikely to clash with
// anything else; it does not end in the file's extension, so listings by mask pass it over.
std::u16string TemporaryPathBeside(const std::u16string& path) {
    static std::atomic<unsigned> counter{0};
    std::u16string_view folder = FolderOf(path);
    std::u16string name(path.substr(folder.size()));
    while (!name.empty() && win32::IsDelimiter(name.front())) {
        name.erase(name.begin());
    }
    std::u16string temporary(path.substr(0, path.size() - name.size()));
    temporary += u'~';
    temporary += name;
    temporary += u'.';
    temporary += FromUtf8(std::to_string(GetCurrentProcessId()));
    temporary += u'-';
    temporary += FromUtf8(std::to_string(counter++));
    temporary += u".tmp";
    return temporary;
}

// Deletes the temporary file unless it has been moved into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) {
            SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path_.c_str());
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

std::string ReadWholeFile(const std::u16string& path) {
    // Sharing reads only: the open fails while someone writes the file, rather than reading it torn.
    HandleGuard file(CreateFileW(ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        RaiseCannot(u"Cannot open file", path, GetLastError());
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > std::numeric_limits<size_t>::max() / 2) {
        throw Error(u"Stream read error");
    }
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || read == 0) {
            throw Error(u"Stream read error");
        }
        done += read;
    }
    return bytes;
}

void WriteWholeFile(const std::u16string& path, std::string_view bytes) {
    const std::wstring target = ApiPath(path);

    // The write needs the file to be open nowhere else and writable by us; opening it without
    // sharing asks exactly that (a read-only file, a folder or a file in use all refuse) and
    // leaves its content alone.
    bool replacing = false;
    DWORD marks = FILE_ATTRIBUTE_NORMAL;
    {
        HandleGuard existing(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (existing.valid()) {
            replacing = true;
            // The new content carries the old file's marks from the start, so that a hidden or system
            // file stays one even where replacing does not carry them over.
            BY_HANDLE_FILE_INFORMATION info;
            if (GetFileInformationByHandle(existing.get(), &info)) {
                constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                        FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
                if ((info.dwFileAttributes & kKept) != 0) {
                    marks = info.dwFileAttributes & kKept;
                }
            }
        } else if (DWORD code = GetLastError(); code != ERROR_FILE_NOT_FOUND) {
            RaiseCannot(u"Cannot create file", path, code);
        }
    }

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
        RaiseCannot(u"Cannot create file", path, GetLastError());
    }
    TemporaryFile temporary(temporaryPath);
    {
        HandleGuard file(created);
        if (!WriteAll(file.get(), bytes) || !FlushFileBuffers(file.get())) {
            throw Error(u"Stream write error");
        }
    }

    if (replacing) {
        // ReplaceFileW keeps the old file's attributes, security and creation time.
        if (!ReplaceFileW(target.c_str(), temporary.path().c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                          nullptr)) {
            DWORD code = GetLastError();
            // Some network file systems cannot replace; a plain move still never leaves a torn file.
            bool unsupported = code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED;
            if (!unsupported || !MoveFileExW(temporary.path().c_str(), target.c_str(),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                RaiseCannot(u"Cannot create file", path, code);
            }
        }
    } else if (!MoveFileExW(temporary.path().c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        RaiseCannot(u"Cannot create file", path, GetLastError());
    }
    temporary.Release();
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
