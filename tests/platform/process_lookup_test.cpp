#include "platform/process_lookup.h"

#include <gtest/gtest.h>

// Windows runs its own cases with a copied executable; these start real POSIX processes.
#ifndef _WIN32

#include "temp_folder.h"

#include <chrono>
#include <csignal>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = test_support::fs;

// A copy of `sleep` under another name, running until the test ends it.
class RenamedSleeper {
public:
    RenamedSleeper(const fs::path& folder, const std::string& name) {
        const fs::path exe = folder / name;
        fs::copy_file(SleepBinary(), exe);
        fs::permissions(exe, fs::perms::owner_all);
        std::string program = exe.string();
        std::string seconds = "300";
        char* argv[] = {program.data(), seconds.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
            pid_ = 0;
        }
    }
    ~RenamedSleeper() { Stop(); }
    RenamedSleeper(const RenamedSleeper&) = delete;
    RenamedSleeper& operator=(const RenamedSleeper&) = delete;

    bool started() const { return pid_ > 0; }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = 0;
        }
    }

private:
    static fs::path SleepBinary() {
        for (const char* candidate : {"/bin/sleep", "/usr/bin/sleep"}) {
            if (fs::exists(candidate)) {
                return fs::canonical(candidate);
            }
        }
        throw std::runtime_error("no sleep binary");
    }

    pid_t pid_ = 0;
};

// Between spawning and the new program's start the child still shows the test's own name.
bool FoundWithin(const std::u16string& name, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (platform::FindProcessByExeName(name)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A "#" in a case's names stands for this test's process id, so that no other program (the real
// application, or this test run in another build) can hold the name.
template <typename Text> Text WithOwnPid(Text name) {
    const std::string pid = std::to_string(getpid());
    const typename Text::size_type at = name.find(u'#');
    if (at != Text::npos) {
        name.replace(at, 1, Text(pid.begin(), pid.end()));
    }
    return name;
}

struct LookupCase {
    const char* executable;
    std::u16string lookedUp;
    std::vector<std::u16string> notMatching;
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.executable;
}

class ProcessLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ProcessLookup, FindsTheRunningExecutableIgnoringCaseAndNotAfterItEnds) {
    const LookupCase& c = GetParam();
    const std::u16string lookedUp = WithOwnPid(c.lookedUp);
    test_support::TempFolder temp;
    ASSERT_FALSE(platform::FindProcessByExeName(lookedUp)) << "such a process runs already";
    RenamedSleeper sleeper(temp.path(), WithOwnPid(std::string(c.executable)));
    ASSERT_TRUE(sleeper.started());
    EXPECT_TRUE(FoundWithin(lookedUp, std::chrono::seconds(10)));
    for (const std::u16string& other : c.notMatching) {
        EXPECT_FALSE(platform::FindProcessByExeName(WithOwnPid(other))) << test_support::fs::path(other).string();
    }
    sleeper.Stop();
    EXPECT_FALSE(platform::FindProcessByExeName(lookedUp));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProcessLookup,
    testing::Values(LookupCase{"QvDeck#.exe", u"qvdeck#.EXE", {u"QvDeck#.ex", u"QvDeck#", u"vDeck#.exe"}},
                    // The kernel's short name keeps 15 bytes: the lookup must see the whole name, and a name that only
                    // shares those 15 bytes is another name.
                    LookupCase{"AVeryLongProgramName#.exe",
                               u"averylongprogramname#.EXE",
                               {u"AVeryLongProgra", u"AVeryLongProgramName#.ex", u"AVeryLongProgramName#.exe2"}},
                    LookupCase{"\xc3\x9c"
                               "bers\xc3\xa4tzer#",
                               u"\u00fcBERS\u00c4TZER#",
                               {u"UBERSATZER#"}}),
    [](const testing::TestParamInfo<LookupCase>& row) { return "case" + std::to_string(row.index); });

TEST(ProcessLookupEdge, EmptyNameIsNeverFound) {
    EXPECT_FALSE(platform::FindProcessByExeName(u""));
}

} // namespace

#endif
