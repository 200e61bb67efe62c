// Versions, the guarded write, writes in place and the ways replacing a file can fail half-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <tuple>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/system_text.h"
#include "platform/win32/system.h"
#include "temp_folder.h"
#include "test_files.h"
#include "win32_files.h"

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

using platform::Error;
using platform::FileChangedError;
using platform::FileVersion;

// A std::u16string has no operator<< for gtest's narrow message stream, so texts are turned into
// UTF-8 before they are streamed or compared.
std::string Utf8(const std::u16string& text) {
    return platform::ToUtf8(text);
}

// The message the write raised, or "no error".
template <typename Action> std::u16string MessageOf(Action action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return u"no error";
}

// Opens the file for its attributes only, so its data is not touched. The two null pointers in
// SetFileTime leave the creation and last access times as they are, which lets a test change the
// write time alone.
void SetLastWriteTime(const std::u16string& path, const FILETIME& time) {
    HANDLE file = CreateFileW(W(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // In a helper, ASSERT_NE returns from the helper only: the failure is recorded, but the
    // calling test goes on.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

FILETIME LastWriteTime(const std::u16string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExW(W(path).c_str(), GetFileExInfoStandard, &data));
    return data.ftLastWriteTime;
}

// A FILETIME counts ticks of 100 ns in two 32-bit halves. They are joined into 64 bits so that a
// carry out of the low half reaches the high one. Two seconds add 20,000,000 ticks. The ull suffix
// makes the product 64-bit; in 32 bits it would wrap from 430 seconds on.
FILETIME Later(FILETIME time, unsigned seconds) {
    ULARGE_INTEGER ticks{};
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    ticks.QuadPart += seconds * 10'000'000ull;
    return {ticks.LowPart, ticks.HighPart};
}

// Long names: the temporary file's name must fit wherever the file's own name fits.

TEST(LongNames, NamesUpToTheLongestAComponentMayBeAreWrittenAndRead) {
    // The name is length - 5 letters plus the 5 characters of ".json", so 230 + 5 = 235 and 250 +
    // 5 = 255. At 255 nothing can be appended to the name, and at 235 a suffix of more than 20
    // characters would pass the limit, so a temporary name formed by a long suffix would fail
    // here.
    for (size_t length : {235u, 255u}) {
        TempFolder temp;
        const std::u16string name = std::u16string(length - 5, u'n') + u".json";
        const std::u16string path = temp / name;
        platform::WriteWholeFile(path, "{\"a\":1}");
        platform::WriteWholeFile(path, "{\"a\":22}");
        EXPECT_EQ(ReadBytes(u"\\\\?\\" + path), "{\"a\":22}") << length;
        EXPECT_EQ(platform::ReadWholeFile(path), "{\"a\":22}") << length;
        EXPECT_NO_THROW(platform::CheckReplaceable(path)) << length;
        // The folder holds just this one name, so neither the creating write nor the replacing one
        // left a temporary file behind.
        EXPECT_EQ(FolderNames(temp.text()), std::vector<std::u16string>{name}) << length;
    }
}

// The limit is measured by creating entries, not taken from a constant. The test then puts a file
// exactly at that limit, where a temporary file in the same folder fits only if its name is no
// longer than the file's own.
TEST(LongNames, AFileAtTheLongestPathTheSystemTakesIsWrittenAndRead) {
    TempFolder temp;
    // Whether an entry of that path can be made; it is removed again.
    auto fits = [](const std::u16string& path, bool folder) {
        const std::wstring api = L"\\\\?\\" + W(path);
        if (folder) {
            return CreateDirectoryW(api.c_str(), nullptr) && RemoveDirectoryW(api.c_str());
        }
        HANDLE file = CreateFileW(api.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        CloseHandle(file);
        return DeleteFileW(api.c_str()) != 0;
    };
    // Tries names of 1, 2, 3... characters and returns the last length that could be created. The
    // result is 0 if not even one character fits, and 255 at most, where the limit of a single
    // name takes over from that of the path.
    auto longestName = [&](const std::u16string& folder, bool ofFolder) {
        size_t length = 0;
        while (length < 255 && fits(folder + u"\\" + std::u16string(length + 1, u'n'), ofFolder)) {
            ++length;
        }
        return length;
    };
    auto makeFolder = [](const std::u16string& path) {
        return CreateDirectoryW((L"\\\\?\\" + W(path)).c_str(), nullptr) != 0;
    };
    // Folders of 100 characters while they fit, then one that leaves about 40 characters for the
    // file's name: the longest path the system takes is then the path's limit, not the name's.
    std::u16string folder = temp.text();
    const std::u16string step = u"\\" + std::u16string(100, u'd');
    // Each round adds 101 characters, the separator and 100 letters. The loop ends at the first
    // folder that cannot be made, so "folder" names the deepest one that exists.
    while (makeFolder(folder + step)) {
        folder += step;
        // Ends the test if creation keeps succeeding; without a bound the loop would have no other
        // way out.
        ASSERT_LT(folder.size(), 33000u) << "the system takes paths longer than Windows does";
    }
    // A 100-letter name has just failed here, so room is below 100. If it is also below 50, the
    // deepest folder is given up, which wins back its 101 characters: a room of 30 becomes 131.
    size_t room = longestName(folder, true);
    if (room < 50) {
        ASSERT_TRUE(RemoveDirectoryW((L"\\\\?\\" + W(folder)).c_str()));
        folder.resize(folder.size() - step.size());
        room = longestName(folder, true);
    }
    // Keeps room - 40 at 10 or more. Both are unsigned, so a smaller room would wrap to a huge
    // length.
    ASSERT_GE(room, 50u);
    // With a room of 131 this name gets 91 letters. Of the 40 characters left, one goes to the
    // separator, which leaves about 39 for the file's name.
    folder += u"\\" + std::u16string(room - 40, u'e');
    ASSERT_TRUE(makeFolder(folder));
    // Measured again with files instead of being computed from the 40, so the test does not depend
    // on folders and files having the same limit.
    const size_t longest = longestName(folder, false);
    ASSERT_GT(longest, 20u);
    ASSERT_LT(longest, 255u) << "the name's own limit was reached, not the path's";

    const std::u16string name = std::u16string(longest - 5, u'f') + u".json";
    const std::u16string path = folder + u"\\" + name;
    const FileVersion created = platform::WriteWholeFile(path, "{\"deep\":1}");
    // The version returned by the first write guards the second, with no read in between. So both
    // ways are tried at the limit: creating a missing file and replacing an existing one.
    const FileVersion replaced = platform::WriteWholeFile(path, "{\"deep\":2}", &created);
    EXPECT_NE(replaced, created);
    EXPECT_EQ(platform::CurrentVersion(path), replaced);
    EXPECT_EQ(ReadBytes(u"\\\\?\\" + path), "{\"deep\":2}");
    EXPECT_EQ(platform::ReadWholeFile(path), "{\"deep\":2}");
    EXPECT_EQ(FolderNames(u"\\\\?\\" + folder), std::vector<std::u16string>{name});
}

// Versions.

// A plain file, or one with a second name made by a hard link (written in place).
struct Layout {
    const char* what;
    bool linked;
};

const Layout kLayouts[] = {{"a plain file", false}, {"a hard-linked file", true}};

// gtest finds this overload through the argument's namespace and uses it to print the parameter,
// also inside the tuples of ChangedMeanwhile.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.what;
}

class Versions : public ::testing::TestWithParam<Layout> {
protected:
    // The link is made here and not in a constructor because ASSERT_TRUE needs a function
    // returning void. If it fails, gtest skips the test body.
    void SetUp() override {
        WriteBytes(path_, "{\"collection\":\"Old\"}");
        if (GetParam().linked) {
            ASSERT_TRUE(CreateHardLinkW(W(other_).c_str(), W(path_).c_str(), nullptr));
        }
    }
    // In name order, because the tests compare this list with FolderNames element by element.
    std::vector<std::u16string> Names() const {
        return GetParam().linked ? std::vector<std::u16string>{u"other.json", u"profile.json"}
                                 : std::vector<std::u16string>{u"profile.json"};
    }

    // Must stay declared before the two paths: members are initialized in order of declaration,
    // and both paths are built from it.
    TempFolder temp_;
    const std::u16string path_ = temp_ / u"profile.json";
    const std::u16string other_ = temp_ / u"other.json";
};

TEST_P(Versions, AreEqualForAnUnchangedFileAndChangeWithEveryWrite) {
    FileVersion first;
    FileVersion second;
    platform::ReadWholeFile(path_, &first);
    platform::ReadWholeFile(path_, &second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(platform::CurrentVersion(path_), first);
    // {"collection":"Old"} has 20 bytes: 2 braces, 12 for the quoted key, the colon and 5 for the
    // quoted value.
    EXPECT_EQ(first.size, 20u);

    // The same bytes again, at once: the version must still move on.
    const FileVersion written = platform::WriteWholeFile(path_, "{\"collection\":\"Old\"}", &first);
    // The size is the same, and for the hard-linked file, written in place, so is the file's
    // identity. The difference has to come from another part of the version.
    EXPECT_NE(written, first);
    EXPECT_EQ(platform::CurrentVersion(path_), written);
    FileVersion read;
    EXPECT_EQ(platform::ReadWholeFile(path_, &read), "{\"collection\":\"Old\"}");
    EXPECT_EQ(read, written);

    // Guarded by the version the previous write returned, which shows that a caller can write
    // several times in a row without reading the file again.
    const FileVersion shorter = platform::WriteWholeFile(path_, "{}", &written);
    EXPECT_EQ(shorter.size, 2u);
    EXPECT_NE(shorter, written);
    EXPECT_EQ(platform::CurrentVersion(path_), shorter);
    EXPECT_EQ(ReadBytes(path_), "{}");
    EXPECT_EQ(FolderNames(temp_.text()), Names());
}

TEST_P(Versions, AHardLinkIsWrittenInPlaceAndAPlainFileIsReplaced) {
    // Dereferenced unchecked, as SetUp has just created the file.
    const FileVersion before = *platform::CurrentVersion(path_);
    // Shorter than before: the old tail must go.
    const FileVersion written = platform::WriteWholeFile(path_, "{\"c\":\"New\"}");
    // The new text has 11 bytes and the old one 20. A write in place that did not cut the file
    // would leave 9 old bytes at the end.
    EXPECT_EQ(ReadBytes(path_), "{\"c\":\"New\"}");
    if (GetParam().linked) {
        EXPECT_EQ(ReadBytes(other_), "{\"c\":\"New\"}") << "the links were parted";
        // Both names belong to one file. Writing in place keeps its identity, so the second name
        // shows the same bytes and the same version.
        EXPECT_EQ(written.file, before.file);
        EXPECT_EQ(platform::CurrentVersion(other_), written);
    } else {
        // Replacing puts another file under the name, so the identity must change.
        EXPECT_NE(written.file, before.file) << "written in place";
    }
    EXPECT_EQ(FolderNames(temp_.text()), Names());
}

// What another program did between our read and our write.
enum class Meanwhile { Rewritten, RewrittenSameLength, ReplacedBySameBytesAndTime, Removed };

struct Interference {
    const char* what;
    Meanwhile meanwhile;
};

const Interference kInterferences[] = {
    {"rewritten with other bytes", Meanwhile::Rewritten},
    {"rewritten with bytes of the same length, later", Meanwhile::RewrittenSameLength},
    {"replaced by another file with the same bytes and time", Meanwhile::ReplacedBySameBytesAndTime},
    {"removed", Meanwhile::Removed},
};

void PrintTo(const Interference& row, std::ostream* out) {
    *out << row.what;
}

// Combine pairs both layouts with the four interferences, which gives eight tests.
class ChangedMeanwhile : public ::testing::TestWithParam<std::tuple<Layout, Interference>> {};

TEST_P(ChangedMeanwhile, RaisesAndLeavesTheFileAndFolderAlone) {
    const auto& [layout, row] = GetParam();
    TempFolder temp;
    const std::u16string path = temp / u"profile.json";
    const std::string original = "{\"collection\":\"Old\"}";
    WriteBytes(path, original);
    if (layout.linked) {
        ASSERT_TRUE(CreateHardLinkW(W(temp / u"other.json").c_str(), W(path).c_str(), nullptr));
    }
    FileVersion read;
    ASSERT_EQ(platform::ReadWholeFile(path, &read), original);

    // What the file must hold after the refused write; empty means that it must not exist.
    std::optional<std::string> theirs = original;
    switch (row.meanwhile) {
    case Meanwhile::Rewritten:
        theirs = "{\"collection\":\"Theirs\"}";
        WriteBytes(path, *theirs);
        break;
    case Meanwhile::RewrittenSameLength:
        theirs = "{\"collection\":\"Mine\"}";
        WriteBytes(path, *theirs);
        SetLastWriteTime(path, Later(LastWriteTime(path), 2));
        break;
    case Meanwhile::ReplacedBySameBytesAndTime:
        WriteBytes(temp / u"theirs.tmp", original);
        // With the same bytes and write time, a version made of size and time alone would take
        // this for the file that was read. Its identity tells them apart.
        SetLastWriteTime(temp / u"theirs.tmp", LastWriteTime(path));
        // The move changes only what the name "profile.json" refers to. In the linked layout the
        // first file lives on, unchanged, as other.json.
        ASSERT_TRUE(MoveFileExW(W(temp / u"theirs.tmp").c_str(), W(path).c_str(), MOVEFILE_REPLACE_EXISTING));
        break;
    case Meanwhile::Removed:
        theirs.reset();
        ASSERT_TRUE(DeleteFileW(W(path).c_str()));
        break;
    }
    // Listed after the interference and before the write, so any later difference is the write's
    // own doing, such as a forgotten temporary file or a removed file made anew.
    const std::vector<std::u16string> names = FolderNames(temp.text());

    const std::u16string expected = u"The file \"" + Absolute(path) + (theirs ? u"\" was changed" : u"\" was removed") +
                                    u" by another program after it was read" + platform::PathSuffix(path);
    try {
        platform::WriteWholeFile(path, "{\"collection\":\"New\"}", &read);
        // Reached only if the write raised nothing. An error of another type is not caught below
        // and fails the test through gtest.
        ADD_FAILURE() << "wrote over a file " << row.what;
    } catch (const FileChangedError& error) {
        EXPECT_EQ(Utf8(error.message()), Utf8(expected)) << row.what;
    }
    EXPECT_EQ(FolderNames(temp.text()), names) << row.what;
    if (theirs) {
        EXPECT_EQ(ReadBytes(path), *theirs) << row.what;
    }
    if (layout.linked) {
        // A rewrite goes through the link and shows under both names; a replacement or removal
        // affects one name only, so other.json keeps the original. The condition also keeps
        // *theirs from being evaluated after a removal, when it is empty.
        EXPECT_EQ(ReadBytes(temp / u"other.json"),
                  row.meanwhile == Meanwhile::Rewritten || row.meanwhile == Meanwhile::RewrittenSameLength ? *theirs
                                                                                                           : original)
            << row.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, Versions, ::testing::ValuesIn(kLayouts));
INSTANTIATE_TEST_SUITE_P(Win32, ChangedMeanwhile,
                         ::testing::Combine(::testing::ValuesIn(kLayouts), ::testing::ValuesIn(kInterferences)));

TEST(CurrentVersion, OnlyAPlainFileHasOne) {
    TempFolder temp;
    MakeFolder(temp / u"folder.json");
    // A folder, a missing file and a missing parent folder each give an empty result and not an
    // exception, so callers can ask about a path without checking it first.
    EXPECT_EQ(platform::CurrentVersion(temp / u"folder.json"), std::nullopt);
    EXPECT_EQ(platform::CurrentVersion(temp / u"missing.json"), std::nullopt);
    EXPECT_EQ(platform::CurrentVersion(temp / u"missing\\a.json"), std::nullopt);

    // A file that another program holds open without sharing still has its version.
    WriteBytes(temp / u"held.json", "{}");
    FileVersion read;
    platform::ReadWholeFile(temp / u"held.json", &read);
    // Share mode 0 makes other opens for reading or writing data fail with a sharing violation.
    // Windows does not apply that check to an open that asks for attributes only, so a version can
    // still be had.
    HANDLE held = CreateFileW(W(temp / u"held.json").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::CurrentVersion(temp / u"held.json"), read);
    CloseHandle(held);
}

TEST(CheckReplaceable, PassesAWritableOrMissingFileAndTouchesNothing) {
    TempFolder temp;
    WriteBytes(temp / u"profile.json", "{}");
    const FileVersion before = *platform::CurrentVersion(temp / u"profile.json");
    EXPECT_NO_THROW(platform::CheckReplaceable(temp / u"profile.json"));
    EXPECT_NO_THROW(platform::CheckReplaceable(temp / u"new.json"));
    // The check must leave no trace: the same version for the existing file, and in the list below
    // neither new.json nor a trial file.
    EXPECT_EQ(platform::CurrentVersion(temp / u"profile.json"), before);
    EXPECT_EQ(FolderNames(temp.text()), std::vector<std::u16string>{u"profile.json"});
}

// ReplaceFileW's failures that leave the files half-way, reproduced by a stand-in for the call: the
// states are those its documentation gives when no backup name is passed.
enum class Outcome {
    OldDeleted,           // ERROR_UNABLE_TO_MOVE_REPLACEMENT
    OldDeletedNameTaken,  // the same, and then a folder takes the name, so no move can succeed
    OldMovedAside,        // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2
    NothingMovedNoDelete, // ERROR_UNABLE_TO_REMOVE_REPLACED: the folder forbids renaming the old file
    NothingMovedDenied,   // ERROR_ACCESS_DENIED, likewise
    NothingMovedInUse,    // ERROR_SHARING_VIOLATION: no way forward
    InUseForAMoment,      // ERROR_SHARING_VIOLATION twice, then the real call
    ChangedWhileInUse,    // ERROR_SHARING_VIOLATION, and meanwhile another program rewrites the file
};

// The names are copied, since the caller's buffers need not outlive the call. The backup pointer
// is kept only to be compared with null and must not be followed later.
struct ReplaceCall {
    std::wstring replaced;
    std::wstring replacement;
    const void* backup = nullptr;
    int calls = 0;
};

// Globals, because the function has to match ReplaceFileW's signature, which has no parameter for
// a test's own state. StandInReplace sets both, so only one may be in use at a time.
Outcome currentOutcome;
ReplaceCall lastCall;

// Brings about on disk the state that belongs to the outcome, then fails as the real call does,
// with FALSE and an error code. The code under test therefore finds real files to recover from,
// not just an error.
BOOL WINAPI ReplaceStandIn(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID, LPVOID) {
    lastCall.replaced = replaced;
    lastCall.replacement = replacement;
    lastCall.backup = backup;
    ++lastCall.calls;
    DWORD code = ERROR_SUCCESS;
    switch (currentOutcome) {
    case Outcome::OldDeleted:
        DeleteFileW(replaced);
        code = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
        break;
    case Outcome::OldDeletedNameTaken:
        DeleteFileW(replaced);
        // A file cannot be moved onto an existing folder, even when replacing is allowed, so every
        // later move to this name fails too.
        CreateDirectoryW(replaced, nullptr);
        code = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
        break;
    case Outcome::OldMovedAside:
        MoveFileW(replaced, (std::wstring(replaced) + L".aside").c_str());
        code = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
        break;
    case Outcome::NothingMovedNoDelete:
        code = ERROR_UNABLE_TO_REMOVE_REPLACED;
        break;
    case Outcome::NothingMovedDenied:
        code = ERROR_ACCESS_DENIED;
        break;
    case Outcome::NothingMovedInUse:
        code = ERROR_SHARING_VIOLATION;
        break;
    case Outcome::InUseForAMoment:
        // The call has already been counted above: calls 1 and 2 report a sharing violation and
        // the third goes to the system, whose result and error code are returned untouched.
        if (lastCall.calls > 2) {
            return ReplaceFileW(replaced, replacement, backup, flags, nullptr, nullptr);
        }
        code = ERROR_SHARING_VIOLATION;
        break;
    case Outcome::ChangedWhileInUse:
        // The rewrite happens before the error is reported, so it is already on disk when the
        // caller decides whether to try again.
        WriteBytes(U(replaced), "{\"collection\":\"Theirs\"}");
        code = ERROR_SHARING_VIOLATION;
        break;
    }
    // Set last, because the file calls above can overwrite the thread's error code.
    SetLastError(code);
    return FALSE;
}

struct HalfwayCase {
    const char* what;
    Outcome outcome;
    int calls;                            // errors that another program's brief hold gives are tried 9 times
    bool newBytesInPlace;                 // else: an error, and the file keeps the old bytes
    std::vector<std::u16string> leftOver; // entries besides profile.json
};

// The first three errors are not retried: one call, and the new bytes get there by another route.
// Denied access and a file in use are tried 9 times and then part ways, the first still ending
// with the new bytes, the second in an error with the old ones kept. The brief hold takes 3 calls,
// two failed and one real. The two outcomes absent here have tests of their own below.
const HalfwayCase kHalfwayCases[] = {
    {"the old file deleted", Outcome::OldDeleted, 1, true, {}},
    {"the old file moved aside", Outcome::OldMovedAside, 1, true, {u"profile.json.aside"}},
    {"the old file may not be removed", Outcome::NothingMovedNoDelete, 1, true, {}},
    {"the replace denied", Outcome::NothingMovedDenied, 9, true, {}},
    {"the old file in use", Outcome::NothingMovedInUse, 9, false, {}},
    {"a file in use for a moment", Outcome::InUseForAMoment, 3, true, {}},
};

void PrintTo(const HalfwayCase& row, std::ostream* out) {
    *out << row.what;
}

// Puts the stand-in in place of ReplaceFileW for as long as it lives.
class StandInReplace {
public:
    // The current function is saved before it is overwritten, and the record is cleared so that
    // counts start at 0 for each test.
    explicit StandInReplace(Outcome outcome) : previous_(platform::win32::replaceFile) {
        currentOutcome = outcome;
        lastCall = {};
        platform::win32::replaceFile = ReplaceStandIn;
    }
    StandInReplace(const StandInReplace&) = delete;
    StandInReplace& operator=(const StandInReplace&) = delete;
    // Runs also when an ASSERT leaves the test early or an exception passes through, so later
    // tests get the previous function back.
    ~StandInReplace() { platform::win32::replaceFile = previous_; }

private:
    platform::win32::ReplaceFileFunction previous_;
};

class HalfwayReplace : public ::testing::TestWithParam<HalfwayCase> {};

TEST_P(HalfwayReplace, EndsWithTheNewBytesInPlaceOrTheOldOnesAndNoTemporaryFile) {
    const HalfwayCase& row = GetParam();
    StandInReplace standIn(row.outcome);
    TempFolder temp;
    const std::u16string path = temp / u"profile.json";
    WriteBytes(path, "{\"collection\":\"Old\"}");
    // The new content must end up in a hidden file whichever route it took, also where the replace
    // call did not succeed. The version is read afterwards, so that it describes the file as the
    // write will find it.
    AddAttributes(path, FILE_ATTRIBUTE_HIDDEN);
    FileVersion read;
    platform::ReadWholeFile(path, &read);

    std::optional<FileVersion> written;
    std::u16string message;
    try {
        written = platform::WriteWholeFile(path, "{\"c\":\"New\"}", &read);
    } catch (const Error& error) {
        message = error.message();
    }
    // Fatal, since with no call recorded the checks of its arguments below would mean nothing.
    ASSERT_EQ(lastCall.calls, row.calls) << row.what;
    EXPECT_EQ(lastCall.replaced, W(path));
    // The imitated half-way states hold only for calls without a backup name.
    EXPECT_EQ(lastCall.backup, nullptr);
    // The new content waits beside the file under a short name that no "*.json" mask matches.
    const std::u16string replacement = U(lastCall.replacement);
    // Being in the same folder keeps the new file on the same volume, so a rename is enough to put
    // it in place.
    EXPECT_EQ(Utf8(replacement.substr(0, temp.text().size() + 1)), Utf8(temp.text() + u"\\"));
    EXPECT_FALSE(replacement.ends_with(u".json")) << Utf8(replacement);
    // The difference includes the separator, so the name may have 30 characters at most. That is
    // what lets it fit beside a file at the longest path.
    EXPECT_LT(replacement.size() - temp.text().size(), 32u) << Utf8(replacement);

    std::vector<std::u16string> names = row.leftOver;
    names.push_back(u"profile.json");
    // The file's own name is appended last but sorts before "profile.json.aside", and the lists
    // are compared in order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FolderNames(temp.text()), names) << row.what;
    if (row.newBytesInPlace) {
        EXPECT_TRUE(written.has_value()) << row.what << ": " << Utf8(message);
        EXPECT_EQ(ReadBytes(path), "{\"c\":\"New\"}") << row.what;
        // The returned version must describe the file as it finally is, also after a fallback;
        // otherwise the caller's next guarded write would be refused as a change by another
        // program.
        EXPECT_EQ(platform::CurrentVersion(path), written) << row.what;
        EXPECT_NE(Attributes(path) & FILE_ATTRIBUTE_HIDDEN, 0u) << row.what;
    } else {
        EXPECT_EQ(Utf8(message), Utf8(u"Cannot create file \"" + Absolute(path) +
                                      u"\". The file is in use by another program" + platform::PathSuffix(path)));
        EXPECT_EQ(ReadBytes(path), "{\"collection\":\"Old\"}") << row.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, HalfwayReplace, ::testing::ValuesIn(kHalfwayCases));

TEST(HalfwayReplaceInUse, KeepsWhatAnotherProgramWroteWhileItHeldTheFile) {
    StandInReplace standIn(Outcome::ChangedWhileInUse);
    TempFolder temp;
    const std::u16string path = temp / u"profile.json";
    WriteBytes(path, "{\"collection\":\"Old\"}");
    FileVersion read;
    platform::ReadWholeFile(path, &read);
    EXPECT_THROW(platform::WriteWholeFile(path, "{\"c\":\"New\"}", &read), FileChangedError);
    // One call shows that the version is compared again before each new attempt. The first call
    // leaves 23 bytes where 20 were read, so the write stops with FileChangedError instead of
    // going on to the 9 attempts.
    EXPECT_EQ(lastCall.calls, 1) << "tried again over the other program's change";
    EXPECT_EQ(ReadBytes(path), "{\"collection\":\"Theirs\"}");
    EXPECT_EQ(FolderNames(temp.text()), std::vector<std::u16string>{u"profile.json"});
}

// The old file is gone and a folder holds its name, so the temporary file has the only copy of the
// new content. Cleaning it up, as is right after other failures, would lose the data here.
TEST(HalfwayReplaceFailing, KeepsTheOnlyCopyOfTheNewBytesAndNamesIt) {
    StandInReplace standIn(Outcome::OldDeletedNameTaken);
    TempFolder temp;
    const std::u16string path = temp / u"profile.json";
    WriteBytes(path, "{\"collection\":\"Old\"}");
    std::u16string message;
    try {
        platform::WriteWholeFile(path, "{\"c\":\"New\"}");
        ADD_FAILURE() << "no error although the new bytes are not in place";
    } catch (const Error& error) {
        message = error.message();
    }
    // The temporary name is chosen inside the write, so the recorded call is where the test learns
    // it.
    const std::u16string kept = U(lastCall.replacement);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadBytes(kept), "{\"c\":\"New\"}") << "the only copy of the new content was deleted";
    // The message must give the full path of the kept file in quotes, so that the user can find
    // the content, besides naming the file that could not be written.
    EXPECT_NE(message.find(u"\"" + Absolute(kept) + u"\""), std::u16string::npos) << Utf8(message);
    EXPECT_TRUE(message.starts_with(u"Cannot create file \"" + Absolute(path) + u"\". ")) << Utf8(message);
    EXPECT_TRUE(message.ends_with(platform::PathSuffix(path))) << Utf8(message);
}

} // namespace
