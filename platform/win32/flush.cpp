#include "platform/win32/flush.h"

#include "platform/win32/in_use.h"
#include "platform/win32/system.h"

namespace platform::win32 {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A flush needs write access, even to a folder. Others may keep the entry open in any way meanwhile.
DWORD FlushHandle(HANDLE opened) {
    HandleGuard handle(opened);
    return FlushFileBuffers(handle.get()) ? ERROR_SUCCESS : GetLastError();
}

} // namespace

DWORD FlushFile(const std::u16string& path) {
    const std::wstring api = ApiPath(path);
    HANDLE opened = INVALID_HANDLE_VALUE;
    // A scanner that shares nothing while it reads the file is waited for, as by every write.
    if (!RetryWhileHeld([&] {
            opened = CreateFileW(api.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
            return opened != INVALID_HANDLE_VALUE;
        })) {
        return GetLastError();
    }
    return FlushHandle(opened);
}

DWORD FlushFolder(const std::u16string& folder) {
    // Not retried: programs hardly ever hold a folder without sharing, so access denied here means a
    // folder this process may not write, which lasts.
    HANDLE opened = CreateFileW(ApiPath(folder).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_ACCESS_DENIED ? ERROR_SUCCESS : code;
    }
    const DWORD code = FlushHandle(opened);
    const bool unsupported =
        code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_PARAMETER;
    return unsupported ? ERROR_SUCCESS : code;
}

DWORD FlushFolderOf(const std::u16string& path) {
    std::u16string folder = FullPath(path);
    while (!folder.empty() && IsDelimiter(folder.back())) {
        folder.pop_back();
    }
    const size_t delimiter = folder.find_last_of(u"\\/");
    if (delimiter == std::u16string::npos) {
        return ERROR_SUCCESS; // no folder above it to flush
    }
    folder.resize(delimiter);
    if (folder.empty() || folder.back() == u':') {
        folder += u'\\'; // a drive's root: "C:" alone would name its current folder
    }
    return FlushFolder(folder);
}

} // namespace platform::win32
