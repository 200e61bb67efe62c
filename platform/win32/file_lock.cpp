#include "platform/file_lock.h"

#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/win32/in_use.h"
#include "platform/win32/system.h"

#include <ctime>

namespace platform {

namespace {

using win32::ApiPath;
using win32::FullPath;
using win32::HandleGuard;

// The byte locked: far beyond any content, so that the information stays readable by others
// (LockFileEx locks keep other handles from reading the bytes they cover).
constexpr DWORD kLockedByteHigh = 0x40000000;

[[noreturn]] void RaiseCannot(const char16_t* what, const std::u16string& path, DWORD code) {
    throw Error(std::u16string(what) + u" \"" + FullPath(path) + u"\". " + win32::FailureReason(code) +
                PathSuffix(path));
}

OVERLAPPED LockedByte() {
    OVERLAPPED at{};
    at.OffsetHigh = kLockedByteHigh;
    return at;
}

// Replaces the file's content with `text`; false when the system refused.
bool Rewrite(HANDLE file, const std::string& text) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) {
        return false;
    }
    DWORD written = 0;
    return text.empty() || WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

FileLock::~FileLock() {
    Release();
}

bool FileLock::TryTake(const std::u16string& path) {
    if (held()) {
        return true;
    }
    // Every sharing allowed: a second process must be able to open the file to try the lock and to
    // read who holds it.
    const HANDLE file = CreateFileW(ApiPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        RaiseCannot(u"Cannot open file", path, GetLastError());
    }
    OVERLAPPED at = LockedByte();
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD code = GetLastError();
        CloseHandle(file);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
            return false;
        }
        RaiseCannot(u"Cannot lock file", path, code);
    }
    handle_ = file;
    // Not flushed: the information serves only the processes that run beside this one, which see it
    // as soon as it is written, and a power cut ends this holder anyway. A write that fails (a full
    // volume) leaves the lock held and only the message of a second window poorer.
    Rewrite(static_cast<HANDLE>(handle_),
            LockInfoText({GetCurrentProcessId(), ThisHostName(), static_cast<std::int64_t>(std::time(nullptr))}));
    return true;
}

bool FileLock::held() const {
    return handle_ != nullptr;
}

void FileLock::Release() {
    if (!held()) {
        return;
    }
    HANDLE file = static_cast<HANDLE>(handle_);
    handle_ = nullptr;
    // Emptied while still held, so that no one reads this process as the holder once it has let go;
    // unlocked before the close, since the system may release a closed handle's locks only later.
    Rewrite(file, {});
    OVERLAPPED at = LockedByte();
    UnlockFileEx(file, 0, 1, 0, &at);
    CloseHandle(file);
}

LockHolder ReadLockHolder(const std::u16string& path) {
    HandleGuard file(CreateFileW(ApiPath(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return {};
    }
    std::string text(4096, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr)) {
        return {};
    }
    text.resize(read);
    return ParseLockInfo(text);
}

std::u16string ThisHostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size)) {
        return {};
    }
    return FromWide(std::wstring_view(name, size));
}

} // namespace platform
