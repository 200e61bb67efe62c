#include "platform/process_lookup.h"

#include <windows.h>

#include <tlhelp32.h>

#include "platform/process_list.h"
#include "platform/win32/system.h"

#include <vector>

namespace platform {

namespace {

// Executable names are compared the way the user reads them: by the user's locale, case ignored.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                           static_cast<int>(b.size()), nullptr, nullptr, 0) == CSTR_EQUAL;
}

// The full path of the process's executable; empty when the process may not be asked (a system
// process, another user's elevated one) or has ended meanwhile.
std::u16string ImagePath(DWORD id) {
    win32::HandleGuard process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process.valid()) {
        return {};
    }
    std::wstring path(32768, L'\0'); // the longest path the system has
    DWORD length = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) {
        return {};
    }
    path.resize(length);
    return FromWide(path);
}

} // namespace

std::vector<AppProcess> detail::ProcessesNamed(const std::u16string& exeName, bool firstOnly) {
    std::vector<AppProcess> found;
    if (exeName.empty()) {
        return found;
    }
    win32::HandleGuard snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) {
        return found;
    }
    const std::wstring wanted = ToWide(exeName);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        std::wstring_view name(entry.szExeFile, wcsnlen(entry.szExeFile, MAX_PATH));
        if (SameName(name, wanted)) {
            found.push_back({entry.th32ProcessID, ImagePath(entry.th32ProcessID)});
            if (firstOnly) {
                break;
            }
        }
    }
    return found;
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
