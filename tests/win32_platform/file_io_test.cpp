// Path checks, shared reading and replace-on-write through the Win32 file API.
#include <gtest/gtest.h>

#include <optional>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/system_text.h"
#include "temp_folder.h"
#include "test_files.h"
#include "win32_files.h"

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

using platform::Error;

// Turns the exception into a value, with nullopt for a path that passes, so that passing and
// failing rows go through the same comparison. Another type of exception is not caught here and
// fails the test.
std::optional<std::u16string> CheckPathMessage(const std::u16string& path, bool requireFile) {
    try {
        platform::CheckPath(path, requireFile);
        return std::nullopt;
    } catch (const Error& error) {
        return error.message();
    }
}

struct PathCase {
    const char16_t* path;  // "%T" stands for the test's temporary folder
    bool requireFile;      // a read (true) or a write (false)
    const char16_t* error; // the message without its path suffix; nullptr when the path passes
    bool withPath;         // the message ends in CR LF and the path in brackets
};

// Rows with two faults pin the order of the checks: "a:b?.json" has a stray colon and a "?", and
// the colon wins; a read of "%T\missing\a.json" lacks both folder and file, and the folder is
// reported. "%T\sub" passes as a write target although it is a folder: that refusal is left to the
// write itself, which RefusedWrite covers.
const PathCase kPathCases[] = {
    {u"", true, u"Path is empty", false},
    {u" \t\r\n", false, u"Path is empty", false},
    // The colon check comes first, so a blank path with a colon is a format error.
    {u" :", true, u"The path format is not supported", false},
    {u"C:\\data\\a:b.json", true, u"The path format is not supported", false},
    {u"C:\\data\\a:b?.json", true, u"The path format is not supported", false},
    {u"1:\\a.json", false, u"The path format is not supported", false},
    {u":a.json", false, u"The path format is not supported", false},
    {u"\\\\?\\C:\\data\\a:b.json", true, u"The path format is not supported", false},
    {u"\\\\?\\UNC\\server\\share:x\\a.json", true, u"The path format is not supported", false},
    {u"C:\\data\\a?.json", true, u"Invalid characters in path", true},
    {u"C:\\data\\a*.json", false, u"Invalid characters in path", true},
    {u"C:\\data\\<a>.json", true, u"Invalid characters in path", true},
    {u"C:\\data\\a|b.json", true, u"Invalid characters in path", true},
    {u"C:\\data\\\"a\".json", true, u"Invalid characters in path", true},
    {u"C:\\data\\a\x1F.json", true, u"Invalid characters in path", true},
    {u"%T\\a\tb.json", false, u"Invalid characters in path", true},
    // The "?" of the prefix is no character of the path.
    {u"\\\\?\\%T\\present.json", true, nullptr, false},
    {u"\\\\?\\%T\\missing\\a.json", false, u"The specified path was not found", true},
    {u"%T\\missing\\a.json", false, u"The specified path was not found", true},
    {u"%T\\missing\\a.json", true, u"The specified path was not found", true},
    {u"%T\\present.json", true, nullptr, false},
    {u"%T/sub/inner.json", true, nullptr, false},
    {u"%T\\new.json", false, nullptr, false},
    {u"%T\\new.json", true, u"The specified file was not found", true},
    {u"%T\\sub", true, u"The specified file was not found", true},
    {u"%T\\sub\\", true, u"The specified file was not found", true},
    {u"%T\\sub", false, nullptr, false},
    // Relative paths start from the current folder, which the fixture sets to the temporary folder.
    {u"sub\\inner.json", true, nullptr, false},
    {u"present.json", true, nullptr, false},
    {u"nowhere\\inner.json", false, u"The specified path was not found", true},
};

// Gives each row a fresh tree with present.json and sub\inner.json, and makes it the current
// folder. The names missing, nowhere and new.json in the table count on not being created here.
class PathCheck : public ::testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        WriteBytes(temp_ / u"present.json", "{}");
        MakeFolder(temp_ / u"sub");
        WriteBytes(temp_ / u"sub\\inner.json", "{}");
        wchar_t previous[MAX_PATH];
        previousLength_ = GetCurrentDirectoryW(MAX_PATH, previous);
        previous_.assign(previous, previousLength_);
        ASSERT_TRUE(SetCurrentDirectoryW(W(temp_.text()).c_str()));
    }
    // Runs before temp_ is destroyed, which matters because Windows does not remove a folder while
    // it is a process's current one. It also keeps later tests from inheriting this folder.
    void TearDown() override { SetCurrentDirectoryW(previous_.c_str()); }

    TempFolder temp_;
    std::wstring previous_;
    DWORD previousLength_ = 0;
};

TEST_P(PathCheck, GivesTheFirstFailingCheck) {
    const PathCase& row = GetParam();
    const std::u16string path = Expand(row.path, temp_.text());
    std::optional<std::u16string> expected;
    if (row.error != nullptr) {
        // The suffix is built from the expanded path as it was passed in, so a relative row such
        // as "nowhere\inner.json" expects the relative path in brackets, not the full one.
        expected = row.withPath ? row.error + platform::PathSuffix(path) : std::u16string(row.error);
    }
    std::optional<std::u16string> actual = CheckPathMessage(path, row.requireFile);
    // Presence is compared first and the texts only when both sides have one, so a row that passes
    // unexpectedly is reported as "passed" instead of reading an empty optional.
    EXPECT_EQ(actual.has_value(), expected.has_value()) << Utf8(path) << ": " << Utf8(actual.value_or(u"passed"));
    if (actual && expected) {
        EXPECT_EQ(Utf8(*actual), Utf8(*expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, PathCheck, ::testing::ValuesIn(kPathCases));

// The open message: "Cannot open file "<full path>". <system text>" and the path in brackets.
void ExpectOpenMessage(const std::u16string& message, const char16_t* verb, const std::u16string& path) {
    // The quoted path is the full one, while the suffix at the end repeats the path as the caller
    // gave it.
    const std::u16string head = std::u16string(verb) + u" \"" + Absolute(path) + u"\". ";
    const std::u16string tail = platform::PathSuffix(path);
    // Strictly greater, so at least one character of system text is left between head and tail.
    // The assertion returns from here on a shorter message, which keeps the substr calls in range
    // and reason.back() off an empty string.
    ASSERT_GT(message.size(), head.size() + tail.size()) << Utf8(message);
    EXPECT_EQ(Utf8(message.substr(0, head.size())), Utf8(head));
    EXPECT_EQ(Utf8(message.substr(message.size() - tail.size())), Utf8(tail));
    // The system's wording depends on its language, so only its form is checked: no final period,
    // no line break, and no fallback text.
    const std::u16string reason = message.substr(head.size(), message.size() - head.size() - tail.size());
    EXPECT_NE(reason.back(), u'.') << "the system text keeps its final period: " << Utf8(reason);
    EXPECT_EQ(reason.find_first_of(u"\r\n"), std::u16string::npos) << Utf8(reason);
    EXPECT_EQ(reason.find(u"System error"), std::u16string::npos) << "no system text for the error";
}

// What another program holds open while we read.
struct OtherHandle {
    const char* what;
    // 0 means that no second handle is opened at all, not one opened without rights.
    DWORD access;
    DWORD share;
    bool readFails;
};

// Windows checks sharing both ways, and the two refusals come from opposite sides. The writer
// shares everything, so it is our own open that must not tolerate a writer; the reader sharing
// nothing shuts us out itself.
const OtherHandle kReadCases[] = {
    {"nothing else", 0, 0, false},
    {"a reader sharing reads", GENERIC_READ, FILE_SHARE_READ, false},
    {"a reader sharing everything", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
    {"a writer sharing everything", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    {"a reader sharing nothing", GENERIC_READ, 0, true},
};

class SharedRead : public ::testing::TestWithParam<OtherHandle> {};

TEST_P(SharedRead, FailsOnlyWhileSomeoneMayWrite) {
    const OtherHandle& row = GetParam();
    TempFolder temp;
    const std::u16string path = temp / u"profile.json";
    // The length is given because the text holds a null: 12 bytes up to the line break, the null,
    // and 4 of "tail" make 17. Without it the string would end at 12, and the test could not show
    // that line ends, nulls and UTF-8 bytes come through unchanged.
    const std::string bytes("{\"a\":\"\xC3\xA9\"}\r\n\0tail", 17);
    WriteBytes(path, bytes);
    HANDLE other = INVALID_HANDLE_VALUE;
    if (row.access != 0) {
        other = CreateFileW(W(path).c_str(), row.access, row.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
    }
    // Both outcomes are judged: a read that returns must belong to a row that allows it, and one
    // that throws must belong to a row that fails and carry the full open message.
    try {
        std::string read = platform::ReadWholeFile(path);
        EXPECT_FALSE(row.readFails) << "read while " << row.what << " had the file open";
        EXPECT_EQ(read, bytes);
    } catch (const Error& error) {
        EXPECT_TRUE(row.readFails) << Utf8(error.message());
        ExpectOpenMessage(error.message(), u"Cannot open file", path);
    }
    // Failed expectations above do not leave the test, so the handle is still closed after them.
    // Left open without delete sharing, it would keep the file from being deleted.
    if (other != INVALID_HANDLE_VALUE) {
        CloseHandle(other);
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, SharedRead, ::testing::ValuesIn(kReadCases));

// An empty result is a valid answer for an empty file, so a missing one has to be told apart by
// the exception.
TEST(ReadWholeFile, EmptyFileGivesNoBytesAndMissingFileCannotBeOpened) {
    TempFolder temp;
    WriteBytes(temp / u"empty.json", "");
    EXPECT_EQ(platform::ReadWholeFile(temp / u"empty.json"), "");
    try {
        platform::ReadWholeFile(temp / u"gone.json");
        ADD_FAILURE() << "a missing file was read";
    } catch (const Error& error) {
        ExpectOpenMessage(error.message(), u"Cannot open file", temp / u"gone.json");
    }
}

// How the target stands in the way of a write.
enum class Obstacle { ReadOnly, OpenForReading, OpenSharingEverything, OpenByWriter, Folder };

struct BlockedWrite {
    const char* what;
    Obstacle obstacle;
};

// Each of these must block the write, even the handle that shares reading, writing and deleting:
// the target counts as replaceable only while nobody else has it open.
const BlockedWrite kBlockedWrites[] = {
    {"a read-only file", Obstacle::ReadOnly},
    {"a file another program reads", Obstacle::OpenForReading},
    {"a file open elsewhere with every sharing", Obstacle::OpenSharingEverything},
    {"a file another program writes", Obstacle::OpenByWriter},
    {"a folder of that name", Obstacle::Folder},
};

class RefusedWrite : public ::testing::TestWithParam<BlockedWrite> {};

TEST_P(RefusedWrite, LeavesTheFileAsItWasAndNoTemporaryFile) {
    const BlockedWrite& row = GetParam();
    TempFolder temp;
    const std::u16string path = temp / u"profile.json";
    const std::string before = "{\"collection\":\"Old\"}";
    HANDLE other = INVALID_HANDLE_VALUE;
    switch (row.obstacle) {
    case Obstacle::Folder:
        MakeFolder(path);
        break;
    case Obstacle::ReadOnly:
        WriteBytes(path, before);
        AddAttributes(path, FILE_ATTRIBUTE_READONLY);
        // Tries whether the read-only mark is enforced for this process. If the open succeeds, the
        // mark is no obstacle and the row would prove nothing, so the probe is closed and the row
        // skipped.
        if (HANDLE probe = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            probe != INVALID_HANDLE_VALUE) {
            CloseHandle(probe);
            GTEST_SKIP() << "the system lets this process write read-only files (Wine run as root)";
        }
        break;
    default: {
        WriteBytes(path, before);
        // The three remaining obstacles differ only in these two values: OpenForReading reads and
        // shares reading, OpenSharingEverything reads and shares all, OpenByWriter writes and
        // shares all.
        DWORD access = row.obstacle == Obstacle::OpenByWriter ? GENERIC_WRITE : GENERIC_READ;
        DWORD share = row.obstacle == Obstacle::OpenForReading ? FILE_SHARE_READ
                                                               : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        other = CreateFileW(W(path).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
    }
    }

    // The check before a run must refuse with the very words of the write.
    std::u16string checked;
    try {
        platform::CheckReplaceable(path);
        ADD_FAILURE() << "the check passed " << row.what;
    } catch (const Error& error) {
        // Stays empty when the check wrongly passes, so the comparison with the write's message
        // then fails as well.
        checked = error.message();
    }
    try {
        platform::WriteWholeFile(path, "{\"collection\":\"New\"}");
        ADD_FAILURE() << "wrote to " << row.what;
    } catch (const Error& error) {
        ExpectOpenMessage(error.message(), u"Cannot create file", path);
        EXPECT_EQ(Utf8(checked), Utf8(error.message())) << row.what;
    }
    // Released only after both the check and the write have met the obstacle, and before the file
    // is read back, so that the handle's sharing cannot disturb that read.
    if (other != INVALID_HANDLE_VALUE) {
        CloseHandle(other);
    }
    // Exactly one name may remain, so a temporary file left by the refused write shows up here.
    // The folder row fits too, as its obstacle bears the same name.
    EXPECT_EQ(FolderNames(temp.text()), std::vector<std::u16string>{u"profile.json"}) << row.what;
    // A folder has no bytes to compare, and ReadBytes would throw on it.
    if (row.obstacle != Obstacle::Folder) {
        EXPECT_EQ(ReadBytes(path), before) << row.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, RefusedWrite, ::testing::ValuesIn(kBlockedWrites));

struct GoodWrite {
    const char* what;
    const char* before; // nullptr: no file yet
    DWORD attributes;   // the old file's marks, which the new content keeps
    const char* after;
};

// Going from a longer text to a shorter one shows that no old tail survives, and the empty row
// that writing zero bytes still empties the file. Hidden and system files have rows of their own
// because Windows refuses to recreate them for a caller that does not name those attributes.
const GoodWrite kGoodWrites[] = {
    {"a new file", nullptr, 0, "{\"a\":1}"},
    {"a longer file", "{\"collection\":\"A much longer old name\",\"more\":[1,2,3]}", 0, "{\"collection\":\"B\"}"},
    {"a shorter file", "{}", 0, "{\"collection\":\"a much longer new name\"}"},
    {"nothing", "{\"a\":1}", 0, ""},
    {"a hidden file", "{\"a\":1}", FILE_ATTRIBUTE_HIDDEN, "{\"a\":2}"},
    {"a system file", "{\"a\":1}", FILE_ATTRIBUTE_SYSTEM, "{\"a\":2}"},
};

class ReplacingWrite : public ::testing::TestWithParam<GoodWrite> {};

TEST_P(ReplacingWrite, LeavesExactlyTheNewBytes) {
    const GoodWrite& row = GetParam();
    TempFolder temp;
    const std::u16string path = temp / u"profile.json";
    if (row.before != nullptr) {
        WriteBytes(path, row.before);
        // Marked only after the old content is in place, because WriteBytes could not reopen a
        // hidden or system file for truncation.
        if (row.attributes != 0) {
            AddAttributes(path, row.attributes);
        }
    }
    platform::WriteWholeFile(path, row.after);
    EXPECT_EQ(ReadBytes(path), row.after) << row.what;
    EXPECT_EQ(FolderNames(temp.text()), std::vector<std::u16string>{u"profile.json"}) << row.what;
    // Only the row's own marks are compared, so others the system adds do no harm: hidden (0x2)
    // plus archive (0x20) gives 0x22, and masked with 0x2 that is 0x2. With 0 the check holds
    // trivially.
    EXPECT_EQ(Attributes(path) & row.attributes, row.attributes) << "the file lost its marks: " << row.what;
}

INSTANTIATE_TEST_SUITE_P(Win32, ReplacingWrite, ::testing::ValuesIn(kGoodWrites));

TEST(WholeFile, PathsBeyondTheClassicLimitAreWrittenAndRead) {
    TempFolder temp;
    std::u16string folder = temp.text();
    // Each round adds a separator and 60 characters, so a start of 40 ends at 345 after five
    // rounds, beyond the 260 of MAX_PATH, while each single name stays within the file system's
    // limit.
    while (folder.size() < 300) {
        folder += u"\\" + std::u16string(60, u'd');
        // The prefix lifts the limit for this setup only; the path handed to the platform
        // functions goes without it, so they have to cope with the length themselves.
        // CreateDirectoryW makes just the last level, hence one call a round.
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + W(folder)).c_str(), nullptr));
    }
    const std::u16string path = folder + u"\\profile.json";
    try {
        // Checked as a write because the file does not exist yet; the check as a read comes at the
        // end, once it does.
        platform::CheckPath(path, false);
    } catch (const Error& error) {
        if (error.message().starts_with(u"The specified path is too long")) {
            GTEST_SKIP() << "this system is older than Windows 10 and refuses long paths by design";
        }
        FAIL() << Utf8(error.message());
    }
    platform::WriteWholeFile(path, "{\"deep\":true}");
    // The first write creates the file and this one replaces it, so both routes are tried at this
    // length, and the read below must give the second content.
    platform::WriteWholeFile(path, "{\"deep\":false}");
    EXPECT_TRUE(platform::FileExists(path));
    EXPECT_TRUE(platform::DirectoryExists(folder));
    EXPECT_EQ(platform::ReadWholeFile(path), "{\"deep\":false}");
    EXPECT_NO_THROW(platform::CheckPath(path, true));
}

// The folder is named like a file, with .json at its end, so an answer guessed from the name would
// be wrong.
TEST(WholeFile, ExistenceFollowsWhatThePathNames) {
    TempFolder temp;
    WriteBytes(temp / u"file.json", "{}");
    MakeFolder(temp / u"folder.json");
    EXPECT_TRUE(platform::FileExists(temp / u"file.json"));
    EXPECT_FALSE(platform::DirectoryExists(temp / u"file.json"));
    EXPECT_TRUE(platform::DirectoryExists(temp / u"folder.json"));
    EXPECT_FALSE(platform::FileExists(temp / u"folder.json"));
    EXPECT_FALSE(platform::FileExists(temp / u"none.json"));
    EXPECT_FALSE(platform::DirectoryExists(temp / u"none"));
    // A drive root has no entry in a parent folder, so a lookup that searches for the name would
    // not find it.
    EXPECT_TRUE(platform::DirectoryExists(u"C:\\"));
}

} // namespace
