// Folder creation and the folder-tree copy with drive letters, attributes and locked files.
#include <gtest/gtest.h>

#include <optional>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/system_text.h"
#include "temp_folder.h"
#include "test_files.h"
#include "win32_files.h"

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

// A drive letter that names no drive here.
std::u16string MissingDrive() {
    // GetLogicalDrives returns a bit mask in which bit 0 stands for A, so the loop tests bits 16
    // (Q) to 24 (Y) and takes the first clear one.
    DWORD drives = GetLogicalDrives();
    for (int letter = 'Q'; letter <= 'Y'; ++letter) {
        if ((drives & (1u << (letter - 'A'))) == 0) {
            return std::u16string(1, static_cast<char16_t>(letter)) + u":";
        }
    }
    return u"";
}

// One row of the refusal table. A null error turns the row into a success case, and pathShown is
// then not read.
struct Refusal {
    const char16_t* source; // "%T" is the temporary folder, "%D" a drive that does not exist
    const char16_t* destination;
    const char16_t* error;     // nullptr: the copy goes ahead
    const char16_t* pathShown; // the path the message shows in brackets, if any
};

// Several rows have two faults, which pins the order of the checks. An empty source is reported
// before a bad character in the destination, and "co|py" in the destination is reported before the
// misplaced colon in the source "src:x". The sameness rows differ only in case, a trailing
// backslash or the "\\?\" prefix, and the message shows the source's plain spelling. In the
// "src\..\src\x" row the message shows the resolved "src\x".
const Refusal kRefusals[] = {
    {u"", u"%T\\copy", u"Path is empty", nullptr},
    {u"%T\\src", u" ", u"Path is empty", nullptr},
    {u"", u"%T\\co|py", u"Path is empty", nullptr},
    {u"%T\\s<rc", u"%T\\copy", u"Invalid characters in path", u"%T\\s<rc"},
    {u"%T\\src", u"%T\\co|py", u"Invalid characters in path", u"%T\\co|py"},
    {u"%T\\src", u"%T\\copy?", u"Invalid characters in path", u"%T\\copy?"},
    {u"%T\\src", u"%T\\co:py", u"The path format is not supported", nullptr},
    {u"%T\\src:x", u"%T\\co|py", u"Invalid characters in path", u"%T\\co|py"},
    {u"%T\\missing", u"%T\\copy", u"The specified path was not found", u"%T\\missing"},
    {u"%T\\src", u"%T\\SRC\\", u"The source directory is the same as the destination directory", u"%T\\src"},
    {u"%T\\src", u"\\\\?\\%T\\src", u"The source directory is the same as the destination directory", u"%T\\src"},
    {u"%T\\src", u"%D\\backup", u"The drive cannot be found", u"%D\\backup"},
    {u"%T\\src", u"%T\\Src\\backups\\1", u"The destination directory lies inside the source directory",
     u"%T\\Src\\backups\\1"},
    {u"%T\\src\\", u"%T\\src\\..\\src\\x", u"The destination directory lies inside the source directory",
     u"%T\\src\\x"},
    // A sibling whose name merely begins like the source is no place inside it.
    {u"%T\\src", u"%T\\src2", nullptr, nullptr},
    {u"%T\\src", u"%T\\a\\b\\c", nullptr, nullptr},
};

class CopyRefusal : public ::testing::TestWithParam<Refusal> {};

// Every row starts from a fresh folder holding only src\manifest.json, so a refused copy can be
// proved harmless by listing the names afterwards.
TEST_P(CopyRefusal, ComesBeforeAnythingIsCopied) {
    const Refusal& row = GetParam();
    TempFolder temp;
    MakeFolder(temp / u"src");
    WriteBytes(temp / u"src\\manifest.json", "{}");
    auto path = [&](const char16_t* text) {
        std::u16string out = Expand(text, temp.text());
        // The search restarts at the beginning after a replacement. It still ends, because the
        // inserted text, such as "Q:", holds no "%D" itself.
        for (size_t at = out.find(u"%D"); at != std::u16string::npos; at = out.find(u"%D")) {
            out.replace(at, 2, MissingDrive());
        }
        return out;
    };
    const std::u16string source = path(row.source);
    const std::u16string destination = path(row.destination);

    // Kept optional so that "nothing was thrown" stays distinct from an error with an empty
    // message.
    std::optional<std::u16string> message;
    std::vector<platform::CopyFailure> failures;
    try {
        failures = platform::CopyFolderTree(source, destination);
    } catch (const platform::Error& error) {
        message = error.message();
    }
    // For the success rows the file must arrive under the destination as given; "a\b\c" also needs
    // its missing parents created.
    if (row.error == nullptr) {
        EXPECT_FALSE(message.has_value()) << Utf8(message.value_or(u""));
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(ReadBytes(destination + u"\\manifest.json"), "{}");
        return;
    }
    std::u16string expected = row.error;
    // The suffix is built from the expanded path, since the message names the real folder and not
    // the "%T" pattern. Rows without pathShown expect the bare text.
    if (row.pathShown != nullptr) {
        expected += platform::PathSuffix(path(row.pathShown));
    }
    ASSERT_TRUE(message.has_value()) << "copied " << Utf8(source) << " to " << Utf8(destination);
    EXPECT_EQ(Utf8(*message), Utf8(expected));
    // The first listing would reveal a destination such as "copy" beside the source, the second
    // one a folder such as "x" or "backups" begun inside it.
    EXPECT_EQ(FolderNames(temp.text()), std::vector<std::u16string>{u"src"}) << "something was created";
    EXPECT_EQ(FolderNames(temp / u"src"), std::vector<std::u16string>{u"manifest.json"}) << "something was created";
}

INSTANTIATE_TEST_SUITE_P(Win32, CopyRefusal, ::testing::ValuesIn(kRefusals));

TEST(CopyFolderTree, CopiesHiddenAndSystemEntriesAndReplacesExistingFiles) {
    TempFolder temp;
    const std::u16string source = temp / u"ProfilesV2";
    const std::u16string destination = temp / u"Profile backups\\03.04.2023_14.05.09";
    MakeFolder(source);
    struct Entry {
        const char16_t* path; // relative; a trailing backslash makes a folder
        DWORD attributes;
    };
    // Parents stand before their children because MakeFolder creates a single level and fails when
    // the parent is missing.
    const Entry entries[] = {
        {u"A.sdProfile\\", 0},
        {u"A.sdProfile\\manifest.json", FILE_ATTRIBUTE_READONLY},
        {u"A.sdProfile\\Profiles\\", 0},
        {u"A.sdProfile\\Profiles\\Page\\", FILE_ATTRIBUTE_HIDDEN},
        {u"A.sdProfile\\Profiles\\Page\\manifest.json", 0},
        {u"A.sdProfile\\Profiles\\Page\\Images\\", 0},
        {u"A.sdProfile\\Profiles\\Page\\Images\\k.png", FILE_ATTRIBUTE_SYSTEM},
        {u"B.sdProfile\\", 0},
        {u"B.sdProfile\\.hidden.json", FILE_ATTRIBUTE_HIDDEN},
        {u"B.sdProfile\\Empty\\", 0},
        {u"top.json", 0},
    };
    for (const Entry& entry : entries) {
        std::u16string path = source + u'\\' + entry.path;
        // The trailing backslash only marks a folder in the table, so it is cut off before the
        // path is used.
        if (path.back() == u'\\') {
            path.pop_back();
            MakeFolder(path);
        } else {
            WriteBytes(path, "content of " + Utf8(entry.path));
        }
    }
    // Attributes are set in a second pass, once all contents are in place, so that no mark can
    // hinder the writing.
    for (const Entry& entry : entries) {
        std::u16string path = source + u'\\' + entry.path;
        if (entry.attributes != 0) {
            AddAttributes(path.back() == u'\\' ? path.substr(0, path.size() - 1) : path, entry.attributes);
        }
    }
    // An earlier backup of the same second left a read-only copy that must be replaced.
    ASSERT_TRUE(platform::ForceDirectories(destination + u"\\A.sdProfile"));
    // The text differs from what the table expects, so a copy that skipped the existing file would
    // show. The read-only mark has to follow the write, which it would otherwise block.
    WriteBytes(destination + u"\\A.sdProfile\\manifest.json", "older");
    AddAttributes(destination + u"\\A.sdProfile\\manifest.json", FILE_ATTRIBUTE_READONLY);

    // The second run meets the copies made by the first, so hidden, system and read-only files
    // must all be replaceable. The source is given with a trailing backslash, which must not
    // change the result.
    for (int run = 0; run < 2; ++run) {
        std::vector<platform::CopyFailure> failures = platform::CopyFolderTree(source + u"\\", destination);
        for (const auto& failure : failures) {
            ADD_FAILURE() << Utf8(failure.path) << ": " << Utf8(failure.reason);
        }
        for (const Entry& entry : entries) {
            std::u16string copy = destination + u'\\' + entry.path;
            if (copy.back() == u'\\') {
                copy.pop_back();
                EXPECT_TRUE(platform::DirectoryExists(copy)) << Utf8(copy);
            } else {
                EXPECT_EQ(ReadBytes(copy), "content of " + Utf8(entry.path));
            }
            // Only the bits named in the row are compared. Others the file system adds, such as
            // the archive bit, are ignored, and a row with 0 always passes.
            EXPECT_EQ(Attributes(copy) & entry.attributes, entry.attributes) << "marks lost on " << Utf8(copy);
        }
    }
}

TEST(CopyFolderTree, ReportsALockedFileAndCopiesTheRest) {
    TempFolder temp;
    MakeFolder(temp / u"src");
    MakeFolder(temp / u"src\\sub");
    for (const char16_t* file : {u"src\\a.json", u"src\\locked.json", u"src\\sub\\b.json"}) {
        WriteBytes(temp / file, "{}");
    }
    // A share mode of 0 makes any other attempt to open the file for reading fail until this
    // handle is closed.
    HANDLE lock = CreateFileW(W(temp / u"src\\locked.json").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    std::vector<platform::CopyFailure> failures = platform::CopyFolderTree(temp / u"src", temp / u"copy");
    // Closed before the first assertion, because a failing ASSERT leaves the test at once and
    // would keep the file locked while the temporary folder is cleaned up.
    CloseHandle(lock);

    // Must stop the test on a mismatch, as the lines below index the first failure.
    ASSERT_EQ(failures.size(), 1u);
    // The failure names the source file, not the copy that could not be made.
    EXPECT_EQ(Utf8(failures[0].path), Utf8(temp / u"src\\locked.json"));
    EXPECT_FALSE(failures[0].reason.empty());
    // The reason carries no final full stop, so a caller can put it into a longer sentence.
    EXPECT_NE(failures[0].reason.back(), u'.');
    EXPECT_EQ(ReadBytes(temp / u"copy\\a.json"), "{}");
    EXPECT_EQ(ReadBytes(temp / u"copy\\sub\\b.json"), "{}");
    // The locked file must not leave an empty or partial copy behind.
    EXPECT_FALSE(platform::FileExists(temp / u"copy\\locked.json"));
}

TEST(ForceDirectories, CreatesEveryMissingParentAndFailsThroughAFile) {
    TempFolder temp;
    WriteBytes(temp / u"file", "x");
    struct Case {
        const char16_t* path;
        bool created;
    };
    // The rows share one temporary folder and build on each other: the second repeats the first
    // with a trailing backslash and so meets folders that already exist, which counts as success.
    // "file\sub" fails because a parent is a file, and "file" because the name itself is taken by
    // one.
    const Case cases[] = {
        {u"%T\\a\\b\\c", true},
        {u"%T\\a\\b\\c\\", true},
        {u"\\\\?\\%T\\x\\y", true},
        {u"%T/f/g", true},
        {u"%T", true},
        {u"%T\\file\\sub", false},
        {u"%T\\file", false},
        {u"", false},
        {u"%T\\bad|name", false},
    };
    for (const Case& row : cases) {
        const std::u16string path = Expand(row.path, temp.text());
        EXPECT_EQ(platform::ForceDirectories(path), row.created) << Utf8(path);
        // The same flag serves both checks: for "%T\file" the name exists, yet it is no directory,
        // so false is expected here too.
        EXPECT_EQ(platform::DirectoryExists(path), row.created) << Utf8(path);
    }
}

} // namespace
