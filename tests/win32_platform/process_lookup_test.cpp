// The process lookup against real processes started from copies of a harmless test program.
#include <gtest/gtest.h>

#include "platform/process_lookup.h"
#include "platform/system_text.h"
#include "temp_folder.h"
#include "win32_files.h"

namespace {

using test_support::TempFolder;

// A copy of the sleeper under another name, running until it is ended.
class RunningCopy {
public:
    // Reports problems with ADD_FAILURE because a constructor cannot use the ASSERT macros, so
    // tests must check started() before relying on the process.
    RunningCopy(const TempFolder& temp, const char16_t* exeName) : path_(temp / exeName) {
        if (!CopyFileW(W(BesideThisTest(L"" QUORVEL_SLEEPER_EXE)).c_str(), W(path_).c_str(), FALSE)) {
            // Read first, since the conversions and streaming below may make calls that overwrite
            // the last error.
            DWORD error = GetLastError();
            ADD_FAILURE() << "cannot copy the sleeper to " << platform::ToUtf8(path_) << ": error " << error;
            return;
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // A named, writable string is needed because CreateProcessW may modify the command line.
        // The quotes keep a path with spaces in one piece.
        std::wstring commandLine = L"\"" + W(path_) + L"\"";
        if (!CreateProcessW(W(path_).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_)) {
            DWORD error = GetLastError();
            ADD_FAILURE() << "cannot start " << platform::ToUtf8(exeName) << ": error " << error;
        }
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    // The process has to end first, as Windows refuses to delete the file of a running executable.
    ~RunningCopy() {
        End();
        DeleteFileW(W(path_).c_str());
    }

    bool started() const { return process_.hProcess != nullptr; }

    // May be called more than once: clearing process_ turns a later call, such as the
    // destructor's, into a no-op.
    void End() {
        if (process_.hProcess == nullptr) {
            return;
        }
        TerminateProcess(process_.hProcess, 0);
        // TerminateProcess only starts the ending, so the wait keeps a lookup right after End()
        // from still finding the process.
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        process_ = {};
    }

private:
    std::u16string path_;
    PROCESS_INFORMATION process_{};
};

struct Lookup {
    const char16_t* name;
    bool found;
};

TEST(FindProcessByExeName, FindsRunningExecutablesByNameIgnoringCaseByLocale) {
    // A process already running under either name would make the later results meaningless, so the
    // test stops here.
    ASSERT_FALSE(platform::FindProcessByExeName(u"StreamDeck.exe")) << "a StreamDeck.exe runs already";
    ASSERT_FALSE(platform::FindProcessByExeName(u"Café.exe"));
    TempFolder temp;
    RunningCopy streamDeck(temp, u"StreamDeck.exe");
    RunningCopy cafe(temp, u"Café.exe");
    ASSERT_TRUE(streamDeck.started() && cafe.started());

    // Beyond case, the whole name must match: a missing extension, a missing first letter or a
    // trailing space finds nothing.
    const Lookup lookups[] = {
        {u"StreamDeck.exe", true},   {u"streamdeck.EXE", true},
        {u"STREAMDECK.EXE", true},   {u"CAFÉ.EXE", true}, // beyond ASCII: only a locale-aware comparison folds É to é
        {u"café.exe", true},         {u"cafe.exe", false}, // accents still count
        {u"StreamDeck", false},      {u"treamDeck.exe", false},
        {u"StreamDeck.exe ", false}, {u"", false},
    };
    for (const Lookup& row : lookups) {
        EXPECT_EQ(platform::FindProcessByExeName(row.name), row.found) << platform::ToUtf8(row.name);
    }

    // Ending one copy at a time shows that the lookup tells the two apart.
    streamDeck.End();
    EXPECT_FALSE(platform::FindProcessByExeName(u"streamdeck.EXE")) << "an ended process is still found";
    EXPECT_TRUE(platform::FindProcessByExeName(u"CAFÉ.EXE"));
    cafe.End();
    EXPECT_FALSE(platform::FindProcessByExeName(u"CAFÉ.EXE"));
}

} // namespace
