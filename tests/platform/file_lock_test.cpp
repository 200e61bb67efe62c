// The lock the system releases: held elsewhere it is refused, and the holder named; once the holder
// is gone, whatever a run that ended left in the file, it is taken at once. (Windows' second process
// killed: tests/win32_platform/file_lock_test.cpp.)
#include "platform/error.h"
#include "platform/file_lock.h"

#include "temp_folder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

std::uint64_t ThisProcess() {
#ifdef _WIN32
    return static_cast<std::uint64_t>(::_getpid());
#else
    return static_cast<std::uint64_t>(::getpid());
#endif
}

#ifndef _WIN32

// A process of the test's own that takes the lock and holds it until it is killed.
class Holder {
public:
    explicit Holder(const std::u16string& path) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            platform::FileLock lock;
            const char said = lock.TryTake(path) ? 'y' : 'n';
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &said, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char said = 0;
        holds_ = pid_ > 0 && ::read(ready[0], &said, 1) == 1 && said == 'y';
        ::close(ready[0]);
    }
    ~Holder() { Kill(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool holds() const { return holds_; }
    pid_t pid() const { return pid_; }
    // Ends it as a crash would: no destructor, no release, the file left as it was.
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

TEST(FileLock, AnotherProcessKeepsItUntilKilled) {
    TempFolder temp;
    const std::u16string path = temp / u"folder.lock";
    const std::time_t before = std::time(nullptr);
    Holder holder(path);
    ASSERT_TRUE(holder.holds());

    platform::FileLock lock;
    EXPECT_FALSE(lock.TryTake(path));
    EXPECT_FALSE(lock.held());
    const platform::LockHolder said = platform::ReadLockHolder(path);
    EXPECT_EQ(said.process, static_cast<std::uint64_t>(holder.pid()));
    EXPECT_EQ(said.host, platform::ThisHostName());
    EXPECT_GE(said.since, before);
    EXPECT_LE(said.since, std::time(nullptr));

    holder.Kill();
    // The file still names the killed process; the system has let go all the same.
    EXPECT_EQ(platform::ReadLockHolder(path).process, said.process);
    EXPECT_TRUE(lock.TryTake(path));
    EXPECT_EQ(platform::ReadLockHolder(path).process, ThisProcess());
}

#endif

// Two handles of one process exclude each other as two processes do (one window's lock keeps a
// second window of the same process out), and the holder can be read meanwhile; a release lets the
// other in, and leaves the file in place, emptied.
TEST(FileLock, HandlesOfOneProcessExcludeEachOther) {
    TempFolder temp;
    const std::u16string path = temp / u"folder.lock";
    platform::FileLock first;
    platform::FileLock second;
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(first.TryTake(path));
    EXPECT_FALSE(second.TryTake(path));
    EXPECT_FALSE(second.held());
    const platform::LockHolder said = platform::ReadLockHolder(path);
    EXPECT_EQ(said.process, ThisProcess());
    EXPECT_EQ(said.host, platform::ThisHostName());
    EXPECT_FALSE(said.host.empty());
    EXPECT_GE(said.since, before);
    EXPECT_LE(said.since, std::time(nullptr));
    first.Release();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(ReadBytes(temp.path() / "folder.lock"), "");
    EXPECT_TRUE(second.TryTake(path));
    EXPECT_FALSE(first.TryTake(path));
}

// An id no process has: above the highest Linux gives, far above the ids of other systems.
constexpr std::uint64_t kEndedProcess = 99999999;

// Whatever a holder that ended left in the file: the lock is taken at once and the file says who
// holds it now.
TEST(FileLock, WhateverTheFileSaysAFileNobodyHoldsIsTaken) {
    const std::uint64_t self = ThisProcess();
    struct Case {
        const char* what;
        std::string content;
        platform::LockHolder said; // as ReadLockHolder gives it before the take
    };
    const Case cases[] = {
        {"an empty file (killed before it wrote)", "", {}},
        {"bytes of no format", std::string("\x00\xff garbage\nprocess 12\n", 22), {}},
        {"a line that cannot be read", "Quorvel lock\nprocess twelve\nhost far\n", {0, u"far", 0}},
        {"this process's own id (an id used again after a restart)",
         platform::LockInfoText({self, platform::ThisHostName(), 1700000000}),
         {self, platform::ThisHostName(), 1700000000}},
        {"an ended process",
         platform::LockInfoText({kEndedProcess, platform::ThisHostName(), 1700000000}),
         {kEndedProcess, platform::ThisHostName(), 1700000000}},
        {"another machine (the folder copied over)",
         "Quorvel lock\r\nprocess 2\r\nhost OLD-PC\r\nsince 1600000000\r\n",
         {2, u"OLD-PC", 1600000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::u16string path = temp / u"folder.lock";
        WriteBytes(temp.path() / "folder.lock", c.content);
        const platform::LockHolder said = platform::ReadLockHolder(path);
        EXPECT_EQ(said.process, c.said.process);
        EXPECT_EQ(said.host, c.said.host);
        EXPECT_EQ(said.since, c.said.since);

        platform::FileLock lock;
        EXPECT_TRUE(lock.TryTake(path));
        EXPECT_EQ(platform::ReadLockHolder(path).process, self);
        EXPECT_EQ(platform::ReadLockHolder(path).host, platform::ThisHostName());
    }
}

TEST(FileLock, AFileThatCannotBeOpenedRaisesWithItsPath) {
    TempFolder temp;
    std::filesystem::create_directory(temp.path() / "a folder.lock");
    for (const std::u16string& path : {temp / u"missing/folder.lock", temp / u"a folder.lock"}) {
        platform::FileLock lock;
        try {
            lock.TryTake(path);
            ADD_FAILURE() << "taken";
        } catch (const platform::Error& error) {
            EXPECT_TRUE(error.message().starts_with(u"Cannot open file \"")) << error.what();
            EXPECT_TRUE(error.message().ends_with(platform::PathSuffix(path))) << error.what();
        }
        EXPECT_FALSE(lock.held());
    }
}

} // namespace
