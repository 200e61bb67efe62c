// A file that another program holds open without sharing, as virus scanners, the search indexer and
// sync clients do for a moment after a file changes: a moment is waited for, a long hold fails cleanly.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folder_tree.h"
#include "platform/folders.h"
#include "platform/system_text.h"
#include "temp_folder.h"
#include "test_files.h"
#include "win32_files.h"

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

// The holder program, holding one file for the given time from the moment it is constructed.
class HeldFile {
public:
    HeldFile(const std::u16string& path, unsigned milliseconds) {
        static unsigned counter = 0;
        const std::wstring eventName =
            L"quorvel-held-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
        HANDLE held = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        const std::wstring program = W(BesideThisTest(L"" QUORVEL_HOLDER_EXE));
        std::wstring commandLine =
            L"\"" + program + L"\" \"" + W(path) + L"\" " + std::to_wstring(milliseconds) + L" " + eventName;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (held == nullptr || !CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                               nullptr, &startup, &process_)) {
            ADD_FAILURE() << "cannot start the holder: error " << GetLastError();
        } else {
            const HANDLE waits[] = {held, process_.hProcess};
            holding_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
        }
        if (held != nullptr) {
            CloseHandle(held);
        }
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { LetGo(); }

    // Ends the holder at once.
    void LetGo() {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
            process_ = {};
        }
    }

    // The holder had the file open when the constructor returned.
    bool holding() const { return holding_; }
    // The holder has not let go of the file yet.
    bool stillHolding() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

private:
    PROCESS_INFORMATION process_{};
    bool holding_ = false;
};

enum class Operation { Write, Remove, Copy };

struct HeldCase {
    const char* what;
    Operation operation;
};

const HeldCase kHeldCases[] = {
    {"writing it", Operation::Write},
    {"removing it", Operation::Remove},
    {"copying it into a backup", Operation::Copy},
};

void PrintTo(const HeldCase& row, std::ostream* out) {
    *out << row.what;
}

class HeldByAnotherProgram : public ::testing::TestWithParam<HeldCase> {
protected:
    void SetUp() override {
        MakeFolder(folder_);
        WriteBytes(path_, kOld);
    }

    // Runs the operation on the file; gives its error, or for a copy the failure reported for the
    // file as "PATH: REASON". Nothing when it succeeded.
    std::optional<std::u16string> Run() {
        try {
            switch (GetParam().operation) {
            case Operation::Write:
                platform::WriteWholeFile(path_, kNew);
                break;
            case Operation::Remove:
                platform::RemoveFile(path_);
                break;
            case Operation::Copy:
                for (const platform::CopyFailure& failure : platform::CopyFolderTree(folder_, backup_)) {
                    return failure.path + u": " + failure.reason;
                }
                break;
            }
        } catch (const platform::Error& error) {
            return error.message();
        }
        return std::nullopt;
    }

    // What the operation says when the file stays held.
    std::u16string HeldMessage() const {
        const std::u16string reason = u"The file is in use by another program";
        switch (GetParam().operation) {
        case Operation::Write:
            return u"Cannot create file \"" + Absolute(path_) + u"\". " + reason + platform::PathSuffix(path_);
        case Operation::Remove:
            return u"Cannot remove \"" + Absolute(path_) + u"\". " + reason + platform::PathSuffix(path_);
        case Operation::Copy:
            break;
        }
        return Absolute(path_) + u": " + reason;
    }

    static constexpr const char* kOld = "{\"collection\":\"Old\"}";
    static constexpr const char* kNew = "{\"collection\":\"New\"}";
    TempFolder temp_;
    const std::u16string folder_ = temp_ / u"profile";
    const std::u16string path_ = temp_ / u"profile\\manifest.json";
    const std::u16string backup_ = temp_ / u"backup";
};

TEST_P(HeldByAnotherProgram, ForAMomentIsWaitedFor) {
    HeldFile held(path_, 200);
    ASSERT_TRUE(held.holding());
    const std::optional<std::u16string> message = Run();
    EXPECT_FALSE(message.has_value()) << Utf8(message.value_or(u""));
    switch (GetParam().operation) {
    case Operation::Write:
        EXPECT_EQ(ReadBytes(path_), kNew);
        EXPECT_EQ(FolderNames(folder_), std::vector<std::u16string>{u"manifest.json"});
        break;
    case Operation::Remove:
        EXPECT_EQ(FolderNames(folder_), std::vector<std::u16string>{});
        break;
    case Operation::Copy:
        EXPECT_EQ(ReadBytes(backup_ + u"\\manifest.json"), kOld);
        break;
    }
}

TEST_P(HeldByAnotherProgram, ForLongFailsWithinASecondAndLeavesEverythingAsItWas) {
    HeldFile held(path_, 10000);
    ASSERT_TRUE(held.holding());
    if (GetParam().operation == Operation::Write) {
        // The check before a run refuses with the very words of the write.
        try {
            platform::CheckReplaceable(path_);
            ADD_FAILURE() << "the check passed a held file";
        } catch (const platform::Error& error) {
            EXPECT_EQ(Utf8(error.message()), Utf8(HeldMessage()));
        }
    }
    const std::optional<std::u16string> message = Run();
    EXPECT_TRUE(held.stillHolding()) << "the operation waited until the holder let go";
    ASSERT_TRUE(message.has_value()) << "succeeded on a held file";
    EXPECT_EQ(Utf8(*message), Utf8(HeldMessage()));
    EXPECT_EQ(FolderNames(folder_), std::vector<std::u16string>{u"manifest.json"}) << "a temporary file stayed";
    if (GetParam().operation == Operation::Copy) {
        EXPECT_EQ(FolderNames(backup_), std::vector<std::u16string>{});
    }
    held.LetGo();
    EXPECT_EQ(ReadBytes(path_), kOld);
}

INSTANTIATE_TEST_SUITE_P(Win32, HeldByAnotherProgram, ::testing::ValuesIn(kHeldCases));

} // namespace
