// Holds the lock of a file as a Quorvel window does, until it is ended: `lock_holder FILE EVENT` sets
// the named event once it holds the lock. It fails (exit code 1) when the lock cannot be taken.
#include "platform/file_lock.h"
#include "platform/system_text.h"

#include <windows.h>

#include <shellapi.h>

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 3) {
        return 2;
    }
    platform::FileLock lock;
    try {
        if (!lock.TryTake(platform::FromWide(arguments[1]))) {
            return 1;
        }
    } catch (const platform::Error&) {
        return 1;
    }
    HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, arguments[2]);
    if (held == nullptr || !SetEvent(held)) {
        return 1;
    }
    Sleep(INFINITE);
    return 0;
}
