#include "platform/win32/in_use.h"

#include "platform/win32/system.h"

namespace platform::win32 {

bool MayBeHeldBriefly(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED;
}

bool RetryWhileHeld(const std::function<bool()>& call) {
    // A growing wait, as SQLite's Windows layer does: a scanner that lets go at once costs little,
    // and one that reads a large file still gets most of a second.
    constexpr DWORD kStepMilliseconds = 25;
    constexpr DWORD kWaits = 8; // 25 + 50 + ... + 200 = 900 ms
    for (DWORD wait = 1;; ++wait) {
        if (call()) {
            return true;
        }
        const DWORD code = GetLastError();
        if (!MayBeHeldBriefly(code) || wait > kWaits) {
            SetLastError(code);
            return false;
        }
        Sleep(kStepMilliseconds * wait);
    }
}

std::u16string FailureReason(DWORD code) {
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
        return u"The file is in use by another program";
    }
    return SystemMessage(code);
}

} // namespace platform::win32
