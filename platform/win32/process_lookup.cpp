#include "platform/process_lookup.h"

#include <windows.h>

#include <tlhelp32.h>

#include "platform/win32/system.h"

namespace platform {

namespace {

// Executable names are compared the way the user reads them: by the user's locale, case ignored.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                           static_cast<int>(b.size()), nullptr, nullptr, 0) == CSTR_EQUAL;
}

} // namespace

bool FindProcessByExeName(const std::u16string& exeName) {
    win32::HandleGuard snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) {
        return false;
    }
    const std::wstring wanted = ToWide(exeName);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        std::wstring_view name(entry.szExeFile, wcsnlen(entry.szExeFile, MAX_PATH));
        if (SameName(name, wanted)) {
            return true;
        }
    }
    return false;
}

bool ProcessExists(std::uint64_t id) {
    if (id == 0 || id > MAXDWORD) {
        return false;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) {
        // No such process is ERROR_INVALID_PARAMETER; one of another user's is denied.
        return GetLastError() != ERROR_INVALID_PARAMETER;
    }
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return !ended;
}

} // namespace platform
