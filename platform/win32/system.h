#pragma once

// Small helpers shared by the Win32 sources of the platform layer; not part of its interface.

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/system_text.h"

namespace platform::win32 {

// Closes a kernel handle when it leaves scope.
class HandleGuard {
public:
    explicit HandleGuard(HANDLE handle) : handle_(handle) {}
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    ~HandleGuard() { Close(); }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (valid()) {
            CloseHandle(handle_);
        }
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// The ReplaceFileW that WriteWholeFile calls. Only tests change it, to reproduce failures of the real
// call that no file system at hand produces on demand.
using ReplaceFileFunction = decltype(&::ReplaceFileW);
extern ReplaceFileFunction replaceFile;

// Closes a FindFirstFileW search when it leaves scope.
class FindGuard {
public:
    explicit FindGuard(HANDLE handle) : handle_(handle) {}
    FindGuard(const FindGuard&) = delete;
    FindGuard& operator=(const FindGuard&) = delete;
    ~FindGuard() {
        if (valid()) {
            FindClose(handle_);
        }
    }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

inline bool IsDelimiter(char16_t c) {
    return c == u'\\' || c == u'/';
}

inline bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Length of the "\\?\" or "\\?\UNC\" prefix that opts a path out of the system's path rules.
inline size_t ExtendedPrefixLength(std::u16string_view path) {
    if (StartsWith(path, u"\\\\?\\UNC\\")) {
        return 8;
    }
    if (StartsWith(path, u"\\\\?\\")) {
        return 4;
    }
    return 0;
}

// The absolute form of a path, as the system resolves it against the current folder. A path the
// system cannot resolve comes back unchanged.
inline std::u16string FullPath(std::u16string_view path) {
    std::wstring wide = ToWide(path);
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::wstring buffer(size, L'\0');
        DWORD length = GetFullPathNameW(wide.c_str(), size, buffer.data(), nullptr);
        if (length == 0) {
            return std::u16string(path);
        }
        if (length < size) {
            buffer.resize(length);
            return FromWide(buffer);
        }
        size = length + 1;
    }
    return std::u16string(path);
}

// The path to hand to a file API: paths too long for the classic limit are made absolute and get
// the "\\?\" prefix, so that the program is not bound to 260 characters on systems that allow more.
inline std::wstring ApiPath(std::u16string_view path) {
    constexpr size_t kClassicLimit = 248; // folders must leave room for an 8.3 name below 260
    if (path.size() < kClassicLimit || ExtendedPrefixLength(path) != 0) {
        return ToWide(path);
    }
    std::u16string full = FullPath(path);
    if (ExtendedPrefixLength(full) != 0) {
        return ToWide(full);
    }
    if (StartsWith(full, u"\\\\")) {
        return ToWide(u"\\\\?\\UNC\\" + full.substr(2));
    }
    return ToWide(u"\\\\?\\" + full);
}

// The system's description of an error code, without the line break and final period that the
// system appends, so that it can stand inside a sentence.
inline std::u16string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::u16string text;
    if (length != 0 && buffer != nullptr) {
        text = FromWide(std::wstring_view(buffer, length));
    }
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) {
        text.pop_back();
    }
    if (text.empty()) {
        text = u"System error " + FromUtf8(std::to_string(code));
    }
    return text;
}

// The attributes of what the path names, links followed to their target. False when nothing is
// there or a link leads nowhere.
inline bool TargetAttributes(std::u16string_view path, DWORD& attributes) {
    std::wstring api = ApiPath(path);
    DWORD found = GetFileAttributesW(api.c_str());
    if (found == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    if ((found & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        HandleGuard target(CreateFileW(api.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (!target.valid() || !GetFileInformationByHandle(target.get(), &info)) {
            return false;
        }
        found = info.dwFileAttributes;
    }
    attributes = found;
    return true;
}

} // namespace platform::win32
