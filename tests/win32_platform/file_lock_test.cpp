// The lock of a file on Windows, held by another process: refused while it runs, its holder readable
// (the lock covers no byte of the information), and taken at once after the process is terminated,
// as the system lets go of a killed process's locks. (A second handle of one process, and what a
// holder that ended left in the file: tests/platform/file_lock_test.cpp, built here too.)
#include <gtest/gtest.h>

#include <string>

#include "platform/file_lock.h"
#include "temp_folder.h"
#include "win32_files.h"

namespace {

using test_support::TempFolder;

// The lock holder program, holding the lock from the moment it is constructed until it is ended.
class LockHolder {
public:
    explicit LockHolder(const std::u16string& path) {
        const std::wstring eventName = L"quorvel-lock-held-" + std::to_wstring(GetCurrentProcessId());
        HANDLE held = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        const std::wstring program = W(BesideThisTest(L"" QUORVEL_LOCK_HOLDER_EXE));
        std::wstring commandLine = L"\"" + program + L"\" \"" + W(path) + L"\" " + eventName;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (held == nullptr || !CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                               nullptr, &startup, &process_)) {
            ADD_FAILURE() << "cannot start the lock holder: error " << GetLastError();
        } else {
            const HANDLE waits[] = {held, process_.hProcess};
            holding_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
        }
        if (held != nullptr) {
            CloseHandle(held);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { Terminate(); }

    bool holding() const { return holding_; }
    DWORD id() const { return process_.dwProcessId; }

    // Ends it as a crash would: no release, the file left as it was.
    void Terminate() {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
            process_ = {};
        }
    }

private:
    PROCESS_INFORMATION process_{};
    bool holding_ = false;
};

TEST(FileLock, AnotherProcessKeepsItUntilTerminated) {
    TempFolder temp;
    const std::u16string path = temp / u"folder.lock";
    LockHolder holder(path);
    ASSERT_TRUE(holder.holding());

    platform::FileLock lock;
    EXPECT_FALSE(lock.TryTake(path));
    const platform::LockHolder said = platform::ReadLockHolder(path);
    EXPECT_EQ(said.process, holder.id());
    EXPECT_EQ(said.host, platform::ThisHostName());
    EXPECT_NE(said.since, 0);

    const DWORD holderId = holder.id();
    holder.Terminate();
    EXPECT_EQ(platform::ReadLockHolder(path).process, holderId);
    EXPECT_TRUE(lock.TryTake(path));
    EXPECT_EQ(platform::ReadLockHolder(path).process, GetCurrentProcessId());
}

} // namespace
