// Holds a file open without sharing for a while, as a virus scanner or a sync client does just after
// the file changes: `holder FILE MILLISECONDS EVENT` sets the named event once it holds the file and
// ends when the time is up. It fails (exit code 1) when the file cannot be opened.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 4) {
        return 2;
    }
    HANDLE file = CreateFileW(arguments[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, arguments[3]);
    if (held == nullptr || !SetEvent(held)) {
        return 1;
    }
    Sleep(static_cast<DWORD>(std::wcstoul(arguments[2], nullptr, 10)));
    CloseHandle(file);
    return 0;
}
