// Asking the Stream Deck application to quit and starting it again, against copies of the tests'
// stand-in application (tests/support/stand_in_app.cpp) under names no other program uses.
#include "platform/stream_deck_app.h"

#include "platform/error.h"
#include "platform/system_text.h"
#include "temp_folder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

namespace fs = test_support::fs;
using namespace std::chrono_literals;

// Waits for `done` with short sleeps; the bound only has to be generous (Wine starts programs slowly
// on a busy machine).
bool Within(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    // The condition is asked before the clock, so it runs at least once even with a zero limit,
    // and once more after the sleep that crosses the deadline.
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// For things that should happen: a wait returns as soon as its condition holds, so only a failing
// test spends the whole minute. A wait that expects nothing to happen lasts its full limit and
// needs a short one.
constexpr auto kGenerous = 60s;

fs::path Utf8Path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

#ifndef _WIN32
void EndProcess(std::uint64_t id) {
    kill(static_cast<pid_t>(id), SIGKILL);
}
#else
void EndProcess(std::uint64_t id) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id));
    if (process != nullptr) {
        // Returns before the process is gone, so a caller that needs it gone has to wait
        // afterwards.
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
}
#endif

// A copy of the stand-in under a name of this test's own (spaces and an accent included, for the
// command line's quoting), with the files it talks through beside it.
class StandIn {
public:
    explicit StandIn(const std::string& label) {
        const std::string name = "Stand-in \xc3\xa9 " + label + " " + std::to_string(OwnId()) + ".exe";
        path_ = folder_.path() / "app folder" / Utf8Path(name);
        fs::create_directories(path_.parent_path());
        fs::copy_file(Utf8Path(QUORVEL_STAND_IN_APP), path_);
        fs::permissions(path_, fs::perms::owner_all);
        name_ = path_.filename().u16string();
    }
    ~StandIn() {
        // Whatever a failed test left running: asked to quit through its files, ended if it will not.
        try {
            // The behaviour changes before the request appears, so a new request never stands
            // beside an old "ignores". Exceptions are caught because one that left a destructor
            // would end the whole test program.
            Set(".behaviour", "quits");
            Set(".quit-request", "");
        } catch (const std::exception&) {
            // Ended below instead.
        }
        if (!Within(10s, [this] { return platform::FindAppProcesses(name_).empty(); })) {
            for (const platform::AppProcess& left : platform::FindAppProcesses(name_)) {
                EndProcess(left.id);
            }
        }
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    const fs::path& path() const { return path_; }
    const std::u16string& name() const { return name_; }

    // Appends to the whole file name instead of replacing the extension: ".saved" gives a file
    // ending in ".exe.saved", next to the executable.
    fs::path File(const char* suffix) const {
        fs::path file = path_;
        file += suffix;
        return file;
    }
    bool Has(const char* suffix) const { return fs::exists(File(suffix)); }
    // For a request the file's presence is the message, so its text may be empty.
    void Set(const char* suffix, const std::string& text) const { test_support::WriteBytes(File(suffix), text); }
    // What went wrong in the stand-in, for a failure's message.
    std::string Complaints() const {
        return Has(".bad-arguments") ? "it was started with: " + test_support::ReadBytes(File(".bad-arguments")) : "";
    }

private:
    static std::uint64_t OwnId() {
#ifdef _WIN32
        return GetCurrentProcessId();
#else
        return static_cast<std::uint64_t>(getpid());
#endif
    }

    // Destroyed only after the destructor's body has waited for the processes, since Windows does
    // not delete the file of a running program.
    test_support::TempFolder folder_;
    fs::path path_;
    std::u16string name_;
};

// The stand-in started by the test itself, as the user's session would have started the application.
class RunningChild {
public:
    // Does not throw when the start fails: id() stays 0, and a test has to check that before it
    // goes on.
    explicit RunningChild(const fs::path& exe) {
#ifdef _WIN32
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // CreateProcessW may write into its command line, so it gets a buffer of its own and not a
        // constant. The quotes keep a path with spaces one argument.
        std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
        if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process_)) {
            id_ = process_.dwProcessId;
        }
#else
        std::string program = exe.string();
        char* argv[] = {program.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0) {
            id_ = static_cast<std::uint64_t>(pid);
        }
#endif
    }
    ~RunningChild() {
        // Ended() is asked first because a reaped child has given up its id, and a signal could
        // then hit a new process that got the same number.
        if (id_ != 0 && !Ended()) {
            EndProcess(id_);
            Within(kGenerous, [this] { return Ended(); });
        }
#ifdef _WIN32
        if (process_.hProcess != nullptr) {
            // Closed only after the wait above, which still needs the process handle.
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
#endif
    }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    std::uint64_t id() const {
        return id_;
    }

    // Never blocks. The answer is kept in ended_ because on POSIX the call that sees the end also
    // reaps the child, and a later waitpid for that id would fail and look like "still running".
    bool Ended() {
        if (ended_) {
            return true;
        }
#ifdef _WIN32
        ended_ = WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
#else
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child runs and its id once it is reaped.
        ended_ = waitpid(static_cast<pid_t>(id_), &status, WNOHANG) == static_cast<pid_t>(id_);
#endif
        return ended_;
    }

private:
    std::uint64_t id_ = 0;
    bool ended_ = false;
#ifdef _WIN32
    // Zeroed, so a null process handle tells the destructor that there is nothing to close.
    PROCESS_INFORMATION process_{};
#endif
};

// On macOS the request is the quit Apple event, which names the real application, not a stand-in.
#ifndef __APPLE__

struct QuitCase {
    const char* behaviour;
    bool quits;
};

void PrintTo(const QuitCase& c, std::ostream* out) {
    *out << c.behaviour;
}

class AskingToQuit : public testing::TestWithParam<QuitCase> {};

TEST_P(AskingToQuit, ReachesTheRunningApplicationWhichAnswersItsOwnWay) {
    const QuitCase& c = GetParam();
    StandIn app(c.behaviour);
    app.Set(".behaviour", c.behaviour);
    RunningChild running(app.path());
    ASSERT_NE(running.id(), 0u);
    // A process id proves only that the process was created; a request sent before this file
    // appears could come too early.
    ASSERT_TRUE(Within(kGenerous, [&] { return app.Has(".running"); }));

    const std::vector<platform::AppProcess> found = platform::FindAppProcesses(app.name());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, running.id());
    ASSERT_TRUE(fs::path(found[0].executable).is_absolute()) << platform::ToUtf8(found[0].executable);
    // Compares the files, not the spelling, so a temporary folder reached through a link still
    // passes.
    EXPECT_TRUE(fs::equivalent(fs::path(found[0].executable), app.path()));

    platform::AskAppToQuit(found[0]);
    if (std::string(c.behaviour) == "slow") {
        EXPECT_FALSE(running.Ended()) << "the request waited for the application to quit";
    }
    if (c.quits) {
        // On POSIX this wait also reaps the child, so no zombie of it is left when the list is
        // read below.
        EXPECT_TRUE(Within(kGenerous, [&] { return running.Ended(); })) << app.Complaints();
        EXPECT_TRUE(app.Has(".saved")) << "it quit without saving";
        // The "--quit" instance ended too, and nothing of either is left in the process list.
        EXPECT_TRUE(Within(kGenerous, [&] { return platform::FindAppProcesses(app.name()).empty(); }));
    } else {
        // First proof that the request arrived, then the check that nothing ended. Without the
        // first, a request that got lost would pass as one that was ignored.
        ASSERT_TRUE(Within(kGenerous, [&] { return app.Has(".ignored"); })) << app.Complaints();
        EXPECT_FALSE(Within(3s, [&] { return running.Ended(); })) << "the application was ended, not asked";
        EXPECT_FALSE(app.Has(".saved"));
    }
    EXPECT_FALSE(app.Has(".bad-arguments")) << app.Complaints();
}

INSTANTIATE_TEST_SUITE_P(Behaviours, AskingToQuit,
                         testing::Values(QuitCase{"quits", true}, QuitCase{"slow", true}, QuitCase{"ignores", false}),
                         [](const testing::TestParamInfo<QuitCase>& row) { return std::string(row.param.behaviour); });

#endif

#ifdef __linux__
std::uint64_t ParentOf(std::uint64_t id) {
    // The parent id follows the state, after the last ")" of the stat line.
    const std::string stat = test_support::ReadBytes("/proc/" + std::to_string(id) + "/stat");
    // The program's name stands in parentheses and may hold ")" itself. In "77 (a) b) S 12 ..."
    // the last ")" is followed by a space, the state and a space, so the number starts at close +
    // 4, and stoull stops at the blank after "12".
    const size_t close = stat.rfind(')');
    return close == std::string::npos ? 0 : std::stoull(stat.substr(close + 4));
}
#endif

// The test holds no handle or child for the process started here. It finds it by name, and
// StandIn's destructor ends it if an assertion leaves early.
TEST(StartingInBackground, StartsTheApplicationDetachedAsItsLoginEntryDoes) {
    StandIn app("background");
    platform::StartAppInBackground(app.path().u16string());
    ASSERT_TRUE(Within(kGenerous, [&] { return app.Has(".runinbk"); })) << app.Complaints();
    ASSERT_TRUE(Within(kGenerous, [&] { return app.Has(".running"); }));

    const std::vector<platform::AppProcess> found = platform::FindAppProcesses(app.name());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(fs::equivalent(fs::path(found[0].executable), app.path()));
#ifndef _WIN32
    // Detached: in a session of its own, so a closed terminal or Ctrl+C that ends Quorvel spares it.
    const pid_t pid = static_cast<pid_t>(found[0].id);
    // A process keeps its parent's session until it makes a new one, so equal ids would mean it
    // was never detached.
    EXPECT_NE(getsid(pid), getsid(0));
#endif
#ifdef __linux__
    EXPECT_NE(ParentOf(found[0].id), static_cast<std::uint64_t>(getpid())) << "it would wait as a zombie for Quorvel";
#endif
    // Running on after the start let go of it, it answers a request as the running one does.
    app.Set(".quit-request", "");
    EXPECT_TRUE(Within(kGenerous, [&] { return platform::FindAppProcesses(app.name()).empty(); }));
    EXPECT_TRUE(app.Has(".saved"));
}

struct FailingStart {
    const char* what;
    std::function<void(const StandIn&)> call;
};

void PrintTo(const FailingStart& c, std::ostream* out) {
    *out << c.what;
}

class StartFailures : public testing::TestWithParam<FailingStart> {};

// A call that returns reaches FAIL. An exception of another type is not caught here, and
// GoogleTest reports it as a failure too.
TEST_P(StartFailures, ThrowAnErrorThatSaysWhatCouldNotStart) {
    StandIn app("failing");
    try {
        GetParam().call(app);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Stream Deck application"), std::string::npos) << e.what();
    }
}

// A file that may be run but holds no program: text.
fs::path TextFile(const StandIn& app) {
    const fs::path text = app.path().parent_path() / "not a program.exe";
    test_support::WriteBytes(text, "not a program\n");
    // With the right to run it, the start has to fail over the content and not over permissions.
    fs::permissions(text, fs::perms::owner_all);
    return text;
}

// The rows that ask to quit share one process id and differ in the executable alone, so that is
// what has to make them fail.
const FailingStart kFailingStarts[] = {
#ifndef __APPLE__
    {"QuitWithoutExecutable",
     [](const StandIn&) {
         platform::AskAppToQuit({4242, u""});
     }},
    {"QuitMissingFile",
     [](const StandIn& app) {
         platform::AskAppToQuit({4242, app.File(".missing.exe").u16string()});
     }},
    {"QuitNotAProgram",
     [](const StandIn& app) {
         platform::AskAppToQuit({4242, TextFile(app).u16string()});
     }},
#endif
    {"StartWithoutExecutable", [](const StandIn&) { platform::StartAppInBackground(u""); }},
    {"StartMissingFile",
     [](const StandIn& app) { platform::StartAppInBackground(app.File(".missing.exe").u16string()); }},
    // exec must not hand a file without a program's header to a shell, as execvp would.
    {"StartNotAProgram", [](const StandIn& app) { platform::StartAppInBackground(TextFile(app).u16string()); }},
#ifndef _WIN32
    {"StartNotExecutable",
     [](const StandIn& app) {
         const fs::path exe = app.path().parent_path() / "not executable";
         fs::copy_file(app.path(), exe);
         fs::permissions(exe, fs::perms::owner_read | fs::perms::owner_write);
         platform::StartAppInBackground(exe.u16string());
     }},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, StartFailures, testing::ValuesIn(kFailingStarts),
                         [](const testing::TestParamInfo<FailingStart>& row) { return std::string(row.param.what); });

#ifdef _WIN32

// The registry keys that InstalledAppExecutable reads, made under a key of the test's own: this
// process's HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are pointed at two keys below it.
class OwnRegistry {
public:
    // Both keys are made before either override. Once HKEY_CURRENT_USER is redirected, the machine
    // key would be created below the user key.
    OwnRegistry() : root_(L"Software\\Quorvel test " + std::to_wstring(GetCurrentProcessId())) {
        RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\user").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user_,
                        nullptr);
        RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\machine").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &machine_, nullptr);
        // The null checks come first because RegOverridePredefKey takes null as "restore the real
        // key", which would succeed without redirecting anything.
        overridden_ = user_ != nullptr && machine_ != nullptr &&
                      RegOverridePredefKey(HKEY_CURRENT_USER, user_) == ERROR_SUCCESS &&
                      RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_) == ERROR_SUCCESS;
    }
    ~OwnRegistry() {
        // Null removes an override. This has to precede RegDeleteTreeW, which would otherwise look
        // for root_ inside the test's own key.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        for (HKEY key : {user_, machine_}) {
            if (key != nullptr) {
                RegCloseKey(key);
            }
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    }
    OwnRegistry(const OwnRegistry&) = delete;
    OwnRegistry& operator=(const OwnRegistry&) = delete;

    // When false, at least one hive may still be the real one, so a test must stop before it
    // reads.
    bool ready() const { return overridden_; }

    // Sets the default value of the App Paths key under the user's (`user`) or the machine's hive.
    bool Register(bool user, DWORD type, const std::wstring& value) const {
        constexpr wchar_t appPaths[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\StreamDeck.exe";
        // The size is in bytes and includes the ending null: an empty value takes 2 bytes, not 0.
        // The null name selects the key's default value, and the key is created if it is not
        // there.
        return RegSetKeyValueW(user ? user_ : machine_, appPaths, nullptr, type, value.c_str(),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

private:
    std::wstring root_;
    HKEY user_ = nullptr;
    HKEY machine_ = nullptr;
    bool overridden_ = false;
};

struct RegisteredCase {
    const char* what;
    const wchar_t* user; // null: no key
    // Applies to the user's value alone; the machine's is written as REG_SZ.
    DWORD userType;
    const wchar_t* machine;
    std::u16string expected;
};

void PrintTo(const RegisteredCase& c, std::ostream* out) {
    *out << c.what;
}

class InstalledApp : public testing::TestWithParam<RegisteredCase> {};

TEST_P(InstalledApp, IsTheUsersRegisteredPathElseTheMachines) {
    const RegisteredCase& c = GetParam();
    // Made anew for each row, so no row sees what another registered.
    OwnRegistry registry;
    ASSERT_TRUE(registry.ready());
    SetEnvironmentVariableW(L"QUORVEL_TEST_APPS", L"D:\\Apps");
    if (c.user != nullptr) {
        ASSERT_TRUE(registry.Register(true, c.userType, c.user));
    }
    if (c.machine != nullptr) {
        ASSERT_TRUE(registry.Register(false, REG_SZ, c.machine));
    }
    EXPECT_EQ(platform::ToUtf8(platform::InstalledAppExecutable()), platform::ToUtf8(c.expected));
}

// An empty user value counts as none, so the machine's path is taken. Quotes around a path are
// dropped, and a REG_EXPAND_SZ value has its variables filled in:
// "%QUORVEL_TEST_APPS%\StreamDeck.exe" becomes "D:\Apps\StreamDeck.exe". With neither key the
// result is empty.
INSTANTIATE_TEST_SUITE_P(Keys, InstalledApp,
                         testing::Values(RegisteredCase{"Neither", nullptr, REG_SZ, nullptr, u""},
                                         RegisteredCase{"UserFirst", L"C:\\Users\\A\\StreamDeck.exe", REG_SZ,
                                                        L"C:\\Program Files\\B\\StreamDeck.exe",
                                                        u"C:\\Users\\A\\StreamDeck.exe"},
                                         RegisteredCase{"MachineQuoted", nullptr, REG_SZ,
                                                        L"\"C:\\Program Files\\Elgato\\StreamDeck\\StreamDeck.exe\"",
                                                        u"C:\\Program Files\\Elgato\\StreamDeck\\StreamDeck.exe"},
                                         RegisteredCase{"UserEmptyThenMachine", L"", REG_SZ, L"C:\\B\\StreamDeck.exe",
                                                        u"C:\\B\\StreamDeck.exe"},
                                         RegisteredCase{"UserExpanded", L"%QUORVEL_TEST_APPS%\\StreamDeck.exe",
                                                        REG_EXPAND_SZ, nullptr, u"D:\\Apps\\StreamDeck.exe"}),
                         [](const testing::TestParamInfo<RegisteredCase>& row) { return std::string(row.param.what); });

#endif

} // namespace
