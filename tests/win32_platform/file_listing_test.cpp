// The recursive listing against a real tree with hidden, system and read-only entries.
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/file_listing.h"
#include "platform/system_text.h"
#include "temp_folder.h"
#include "test_files.h"
#include "win32_files.h"

namespace {

using test_support::TempFolder;
using test_support::WriteBytes;

std::vector<std::string> Utf8(std::vector<std::u16string> list) {
    std::vector<std::string> out;
    for (const auto& item : list) {
        out.push_back(platform::ToUtf8(item));
    }
    return out;
}

std::vector<std::u16string> Sorted(std::vector<std::u16string> list) {
    std::sort(list.begin(), list.end());
    return list;
}

size_t IndexOf(const std::vector<std::u16string>& list, const std::u16string& item) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}

// root
//   a.json  readonly.json (read-only)  hidden.json (hidden)  system.json (system)  note.txt
//   Sub\b.json  Sub\Deeper\c.json
//   HiddenDir (hidden)\d.json   SystemDir (system)\e.json
//   MANIFEST.JSON (a folder)\f.json
class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char16_t* folder : {u"Sub", u"Sub\\Deeper", u"HiddenDir", u"SystemDir", u"MANIFEST.JSON"}) {
            MakeFolder(temp_ / folder);
        }
        for (const char16_t* file :
             {u"a.json", u"readonly.json", u"hidden.json", u"system.json", u"note.txt", u"Sub\\b.json",
              u"Sub\\Deeper\\c.json", u"HiddenDir\\d.json", u"SystemDir\\e.json", u"MANIFEST.JSON\\f.json"}) {
            WriteBytes(temp_ / file, "{}");
        }
        AddAttributes(temp_ / u"readonly.json", FILE_ATTRIBUTE_READONLY);
        AddAttributes(temp_ / u"hidden.json", FILE_ATTRIBUTE_HIDDEN);
        AddAttributes(temp_ / u"system.json", FILE_ATTRIBUTE_SYSTEM);
        AddAttributes(temp_ / u"HiddenDir", FILE_ATTRIBUTE_HIDDEN);
        AddAttributes(temp_ / u"SystemDir", FILE_ATTRIBUTE_SYSTEM);
    }

    std::vector<std::u16string> Full(std::initializer_list<const char16_t*> relative) const {
        std::vector<std::u16string> out;
        for (const char16_t* item : relative) {
            out.push_back(temp_.text() + u'\\' + item);
        }
        return out;
    }

    TempFolder temp_;
};

TEST_F(Listing, PassesOverHiddenAndSystemEntriesAndPutsSubfoldersFirst) {
    std::vector<std::u16string> list{u"left over"};
    platform::ListMatchingFiles(temp_ / u"*.json", 0, list, true, true, 0);

    const auto expected = Full({u"Sub\\b.json", u"Sub\\Deeper\\c.json", u"MANIFEST.JSON\\", u"MANIFEST.JSON\\f.json",
                                u"a.json", u"readonly.json"});
    ASSERT_EQ(Utf8(Sorted(list)), Utf8(Sorted(expected)));
    // Each folder's own files come after everything below it; a matching folder before its content.
    EXPECT_LT(IndexOf(list, expected[1]), IndexOf(list, expected[0]));
    for (size_t below : {0, 1, 2, 3}) {
        EXPECT_LT(IndexOf(list, expected[below]), IndexOf(list, expected[4]));
        EXPECT_LT(IndexOf(list, expected[below]), IndexOf(list, expected[5]));
    }
    EXPECT_LT(IndexOf(list, expected[2]), IndexOf(list, expected[3]));
}

TEST_F(Listing, AttributesAdmitHiddenAndSystemEntries) {
    std::vector<std::u16string> list;
    platform::ListMatchingFiles(temp_ / u"*.json", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, list, true, true, 0);
    const auto expected =
        Full({u"Sub\\b.json", u"Sub\\Deeper\\c.json", u"MANIFEST.JSON\\", u"MANIFEST.JSON\\f.json", u"a.json",
              u"readonly.json", u"hidden.json", u"system.json", u"HiddenDir\\d.json", u"SystemDir\\e.json"});
    EXPECT_EQ(Utf8(Sorted(list)), Utf8(Sorted(expected)));
}

TEST_F(Listing, DepthAndPathOptions) {
    struct Case {
        const char16_t* mask;
        bool storeFullPath;
        bool searchSubfolders;
        int maxDepth;
        std::vector<std::u16string> expected; // relative to the temporary folder
    };
    const Case cases[] = {
        {u"manifest.json", true, true, 2, {u"MANIFEST.JSON\\"}},
        {u"*.json",
         true,
         true,
         2,
         {u"Sub\\b.json", u"MANIFEST.JSON\\", u"MANIFEST.JSON\\f.json", u"a.json", u"readonly.json"}},
        {u"*.json", true, true, 1, {u"a.json", u"readonly.json"}},
        {u"*.json", true, false, 0, {u"a.json", u"readonly.json"}},
        {u"*.json", false, true, 0, {u"b.json", u"c.json", u"MANIFEST.JSON\\", u"f.json", u"a.json", u"readonly.json"}},
        {u"?.json", true, true, 0, {u"Sub\\b.json", u"Sub\\Deeper\\c.json", u"MANIFEST.JSON\\f.json", u"a.json"}},
        {u"*.TXT", true, true, 0, {u"note.txt"}},
        {u"", true, true, 0, {u"Sub\\", u"Sub\\Deeper\\", u"MANIFEST.JSON\\"}},
    };
    for (const Case& row : cases) {
        std::vector<std::u16string> list;
        platform::ListMatchingFiles(temp_ / row.mask, 0, list, row.storeFullPath, row.searchSubfolders, row.maxDepth);
        std::vector<std::u16string> expected;
        for (const auto& item : row.expected) {
            expected.push_back(row.storeFullPath ? temp_ / item : item);
        }
        EXPECT_EQ(Utf8(Sorted(list)), Utf8(Sorted(expected)))
            << platform::ToUtf8(row.mask) << " depth " << row.maxDepth;
    }
}

TEST_F(Listing, MissingOrUnsearchableStartGivesNothing) {
    for (const char16_t* mask : {u"missing\\*.json", u"a.json\\*.json"}) {
        std::vector<std::u16string> list{u"left over"};
        platform::ListMatchingFiles(temp_ / mask, 0, list, true, true, 0);
        EXPECT_TRUE(list.empty()) << platform::ToUtf8(mask);
    }
}

TEST_F(Listing, FolderFileNamesAreBareAndSkipHiddenSystemAndFolders) {
    EXPECT_EQ(Utf8(Sorted(platform::ListFolderFileNames(temp_ / u"*.json"))),
              (std::vector<std::string>{"a.json", "readonly.json"}));
    EXPECT_TRUE(platform::ListFolderFileNames(temp_ / u"missing\\*.json").empty());
}

bool IsReparsePoint(const std::u16string& path) {
    DWORD attributes = GetFileAttributesW(W(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A junction: a folder whose reparse data names the target.
bool MakeJunction(const std::u16string& link, const std::u16string& target) {
    struct MountPoint {
        DWORD tag;
        WORD dataLength;
        WORD reserved;
        WORD substituteOffset;
        WORD substituteLength;
        WORD printOffset;
        WORD printLength;
        wchar_t names[2048];
    } buffer{};
    const std::wstring substitute = L"\\??\\" + W(Absolute(target));
    if (substitute.size() + 2 > std::size(buffer.names) || !CreateDirectoryW(W(link).c_str(), nullptr)) {
        return false;
    }
    buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
    buffer.substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    buffer.printOffset = static_cast<WORD>(buffer.substituteLength + sizeof(wchar_t));
    std::memcpy(buffer.names, substitute.data(), buffer.substituteLength);
    // The four name fields, both names and both terminating nulls.
    buffer.dataLength = static_cast<WORD>(4 * sizeof(WORD) + buffer.printOffset + sizeof(wchar_t));
    HANDLE folder = CreateFileW(W(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD returned = 0;
    bool made = folder != INVALID_HANDLE_VALUE &&
                DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, &buffer,
                                static_cast<DWORD>(offsetof(MountPoint, substituteOffset) + buffer.dataLength), nullptr,
                                0, &returned, nullptr);
    if (folder != INVALID_HANDLE_VALUE) {
        CloseHandle(folder);
    }
    if (!made) {
        RemoveDirectoryW(W(link).c_str());
    }
    return made;
}

using UnixName = char*(CDECL*)(const wchar_t*);

// Wine's own entry point for the Unix name of a path; missing on Windows.
UnixName WineUnixName() {
    return reinterpret_cast<UnixName>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

// Whether the path is there, asked again for a while: a Unix program that Wine starts gives no
// handle to wait for.
bool Eventually(const std::u16string& path, bool present) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if ((GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES) == present) {
            return true;
        }
        Sleep(50);
    }
    return false;
}

// Starts a Unix program, which Wine does like any other program's.
bool RunUnixProgram(std::wstring command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

// The Unix links made by MakeUnixLink, which Wine can neither delete nor remove as folders: the
// path and the quoted Unix name.
std::vector<std::pair<std::u16string, std::wstring>> unixLinks;

// Removes the Unix links made meanwhile when it goes, before the temporary folder goes.
class UnixLinksRemoved {
public:
    UnixLinksRemoved() = default;
    UnixLinksRemoved(const UnixLinksRemoved&) = delete;
    UnixLinksRemoved& operator=(const UnixLinksRemoved&) = delete;
    ~UnixLinksRemoved() {
        for (const auto& [path, unixName] : unixLinks) {
            if (RunUnixProgram(L"/bin/rm " + unixName)) {
                Eventually(path, false);
            }
        }
        unixLinks.clear();
    }
};

// Wine has neither symbolic links nor junctions, but shows a Unix link to a folder as a reparse
// point: made with the system's own ln.
bool MakeUnixLink(const std::u16string& link, const std::u16string& target) {
    UnixName unixName = WineUnixName();
    if (unixName == nullptr) {
        return false;
    }
    std::wstring names[2];
    for (int i = 0; i < 2; ++i) {
        char* name = unixName(W(i == 0 ? target : link).c_str());
        if (name == nullptr) {
            return false;
        }
        names[i] = L"\"" + std::wstring(name, name + std::strlen(name)) + L"\"";
        HeapFree(GetProcessHeap(), 0, name);
    }
    if (!RunUnixProgram(L"/bin/ln -s " + names[0] + L" " + names[1]) || !Eventually(link, true)) {
        return false;
    }
    unixLinks.emplace_back(link, names[1]);
    return true;
}

// A link to a folder, made in whichever way this system allows; false when none works.
bool MakeFolderLink(const std::u16string& link, const std::u16string& target) {
    constexpr DWORD kUnprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    // Wine answers success without making anything, so every way is judged by its result.
    if (CreateSymbolicLinkW(W(link).c_str(), W(target).c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kUnprivileged) &&
        IsReparsePoint(link)) {
        return true;
    }
    if (MakeJunction(link, target) && IsReparsePoint(link)) {
        return true;
    }
    return MakeUnixLink(link, target) && IsReparsePoint(link);
}

// The names in a folder in the order the system gives them.
std::vector<std::u16string> FolderNamesInSystemOrder(const std::u16string& folder) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((W(folder) + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            names.push_back(U(data.cFileName));
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    return names;
}

std::vector<std::string> UnusualPaths(const std::vector<platform::UnusualEntry>& entries) {
    std::vector<std::string> paths;
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.why, platform::UnusualEntry::Why::link) << platform::ToUtf8(entry.path);
        paths.push_back(platform::ToUtf8(entry.path));
    }
    return paths;
}

TEST_F(Listing, APlainTreeHasNoUnusualEntries) {
    EXPECT_TRUE(platform::FindUnusualEntries(temp_.text(), 100).empty());
    EXPECT_TRUE(platform::FindUnusualEntries(temp_ / u"missing", 100).empty());
    EXPECT_TRUE(platform::FindUnusualEntries(temp_ / u"a.json", 100).empty());
}

// root: a.json, HiddenDir (hidden), SystemDir (system), Sub\Deeper, MANIFEST.JSON, as above, and
//   HiddenDir\up -> root          a cycle: followed, the walk would never end
//   SystemDir\hidden -> HiddenDir only its link itself is an entry, not "up" again below it
//   Sub\Deeper\sub -> Sub
TEST_F(Listing, UnusualEntriesAreTheLinksInHiddenAndSystemFoldersTooAndNeverFollowed) {
    UnixLinksRemoved cleanup;
    if (!MakeFolderLink(temp_ / u"HiddenDir\\up", temp_.text())) {
        GTEST_SKIP() << "this system makes neither symbolic links nor junctions nor Unix links";
    }
    ASSERT_TRUE(MakeFolderLink(temp_ / u"SystemDir\\hidden", temp_ / u"HiddenDir"));
    ASSERT_TRUE(MakeFolderLink(temp_ / u"Sub\\Deeper\\sub", temp_ / u"Sub"));
    std::vector<std::string> expected = {platform::ToUtf8(temp_ / u"HiddenDir\\up"),
                                         platform::ToUtf8(temp_ / u"SystemDir\\hidden"),
                                         platform::ToUtf8(temp_ / u"Sub\\Deeper\\sub")};
    std::sort(expected.begin(), expected.end());
    for (const std::u16string& start : {temp_.text(), temp_.text() + u"\\"}) {
        std::vector<std::string> found = UnusualPaths(platform::FindUnusualEntries(start, 100));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << platform::ToUtf8(start);
    }
    EXPECT_EQ(UnusualPaths(platform::FindUnusualEntries(temp_ / u"Sub", 100)),
              std::vector<std::string>{platform::ToUtf8(temp_ / u"Sub\\Deeper\\sub")});
}

// X\deep\first, Y\second and the link Z, at the top: depth first, the system's order of X, Y and Z
// decides, and everything below X comes before whatever follows X.
TEST(UnusualEntries, ComeDepthFirstInTheSystemsOrderUpToTheLimit) {
    TempFolder temp;
    UnixLinksRemoved cleanup;
    for (const char16_t* folder : {u"X", u"X\\deep", u"Y", u"target"}) {
        MakeFolder(temp / folder);
    }
    if (!MakeFolderLink(temp / u"X\\deep\\first", temp / u"target")) {
        GTEST_SKIP() << "this system makes neither symbolic links nor junctions nor Unix links";
    }
    ASSERT_TRUE(MakeFolderLink(temp / u"Y\\second", temp / u"target"));
    ASSERT_TRUE(MakeFolderLink(temp / u"Z", temp / u"X"));
    std::vector<std::string> expected;
    for (const std::u16string& name : FolderNamesInSystemOrder(temp.text())) {
        if (name == u"X") {
            expected.push_back(platform::ToUtf8(temp / u"X\\deep\\first"));
        } else if (name == u"Y") {
            expected.push_back(platform::ToUtf8(temp / u"Y\\second"));
        } else if (name == u"Z") {
            expected.push_back(platform::ToUtf8(temp / u"Z"));
        }
    }
    ASSERT_EQ(expected.size(), 3u);
    for (size_t limit = 0; limit <= 4; ++limit) {
        const std::vector<std::string> prefix(expected.begin(), expected.begin() + std::min(limit, expected.size()));
        EXPECT_EQ(UnusualPaths(platform::FindUnusualEntries(temp.text(), limit)), prefix) << "limit " << limit;
    }
}

} // namespace
