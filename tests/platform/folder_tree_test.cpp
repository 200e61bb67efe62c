// The folder tree as a restore sees it: every entry listed, links never followed, removal and
// creation of single entries, and failures raised rather than passed over.
#include "platform/error.h"
#include "platform/folder_tree.h"
#include "platform/path.h"

#include "temp_folder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include "posix_permissions.h"
#include <sys/stat.h>
#endif

namespace {

namespace fs = test_support::fs;
using platform::TreeEntry;
using test_support::TempFolder;
using test_support::WriteBytes;

// Makes the comparison independent of listing order. emplace reports false for a path already
// present, so a duplicate fails the test instead of vanishing into the map.
std::map<std::u16string, TreeEntry::Kind> Listed(const fs::path& folder) {
    std::map<std::u16string, TreeEntry::Kind> listed;
    for (const TreeEntry& entry : platform::ListFolderTree(folder.u16string())) {
        EXPECT_TRUE(listed.emplace(entry.path, entry.kind).second) << "listed twice";
    }
    return listed;
}

// Lets expected paths be written with '/' on all systems: u"inside/to-outside" gets a backslash
// where kPathDelim is one.
std::u16string Rel(std::u16string path) {
    std::replace(path.begin(), path.end(), u'/', platform::kPathDelim);
    return path;
}

TEST(FolderTree, ListsEveryEntryAFolderBeforeWhatItHolds) {
    TempFolder temp;
    WriteBytes(temp.path() / "a.json", "{}");
    WriteBytes(temp.path() / "A.sdProfile" / "Profiles" / "P1" / "manifest.json", "{}");
    fs::create_directories(temp.path() / "A.sdProfile" / "Empty");
    test_support::MakeHiddenFile(temp.path() / "A.sdProfile", "hidden.json", "{}");
    test_support::MakeHiddenFolder(temp.path(), "hidden-folder");

    const auto entries = platform::ListFolderTree(temp.text());
    std::map<std::u16string, std::size_t> at;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        at[entries[i].path] = i;
    }
    // Looks up the parent of a path by cutting at the last delimiter: for A.sdProfile/Profiles/P1
    // that is A.sdProfile/Profiles, which must have a smaller index. A parent that was not listed
    // at all makes at.at throw, which fails the test too. Top-level entries have no delimiter and
    // are passed over.
    for (const auto& [path, index] : at) {
        const std::size_t cut = path.rfind(platform::kPathDelim);
        if (cut != std::u16string::npos) {
            EXPECT_LT(at.at(path.substr(0, cut)), index) << "a folder after what it holds";
        }
    }
    // Listed again through the helper, because the index map above silently overwrites a duplicate
    // path.
    const auto listed = Listed(temp.path());
#ifdef _WIN32
    // Windows hides an entry by an attribute and keeps its name; elsewhere a leading dot hides it,
    // so the expected names differ.
    const std::u16string hiddenFile = u"A.sdProfile\\hidden.json", hiddenFolder = u"hidden-folder";
#else
    const std::u16string hiddenFile = u"A.sdProfile/.hidden.json", hiddenFolder = u".hidden-folder";
#endif
    const std::map<std::u16string, TreeEntry::Kind> expected = {
        {u"a.json", TreeEntry::Kind::file},
        {u"A.sdProfile", TreeEntry::Kind::folder},
        {Rel(u"A.sdProfile/Profiles"), TreeEntry::Kind::folder},
        {Rel(u"A.sdProfile/Profiles/P1"), TreeEntry::Kind::folder},
        {Rel(u"A.sdProfile/Profiles/P1/manifest.json"), TreeEntry::Kind::file},
        {Rel(u"A.sdProfile/Empty"), TreeEntry::Kind::folder},
        {hiddenFile, TreeEntry::Kind::file},
        {hiddenFolder, TreeEntry::Kind::folder},
    };
    EXPECT_EQ(listed, expected);
}

TEST(FolderTree, LinksAreListedAsOtherAndNeverFollowed) {
    TempFolder temp;
    TempFolder outside;
    WriteBytes(outside.path() / "secret.json", "{}");
    fs::create_directories(temp.path() / "inside");
    std::error_code error;
    // The overload with an error code lets a system that refuses links skip the test instead of
    // failing it with an exception.
    fs::create_directory_symlink(outside.path(), temp.path() / "inside" / "to-outside", error);
    if (error) {
        GTEST_SKIP() << "no folder links here: " << error.message();
    }
    const auto listed = Listed(temp.path());
    // Only "inside" and the link itself count; following the link would add secret.json as a third
    // entry.
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.at(Rel(u"inside/to-outside")), TreeEntry::Kind::other);
}

TEST(FolderTree, MissingFolderRaises) {
    TempFolder temp;
    EXPECT_THROW(platform::ListFolderTree((temp.path() / "missing").u16string()), platform::Error);
}

#ifndef _WIN32
// A folder below that cannot be read must not look empty: a restore would remove or keep the wrong things.
TEST(FolderTree, UnreadableFolderBelowRaises) {
    TempFolder temp;
    WriteBytes(temp.path() / "locked" / "a.json", "{}");
    WriteBytes(temp.path() / "open" / "a.json", "{}");
    fs::permissions(temp.path() / "open", fs::perms::all, fs::perm_options::add);
    fs::permissions(temp.path(), fs::perms::all, fs::perm_options::add); // only "locked" is closed
    fs::permissions(temp.path() / "locked", fs::perms::none);
    // Switched only once the tree and its modes are in place, and declared after temp so that it
    // is destroyed first.
    test_support::AsNobody nobody;                                                      // root reads every folder
    // This listing succeeds with its one file, so the failure on the next line comes from "locked"
    // and not from missing rights on the way there.
    EXPECT_EQ(platform::ListFolderTree((temp.path() / "open").u16string()).size(), 1u); // the rest can be read
    EXPECT_THROW(platform::ListFolderTree(temp.text()), platform::Error);
}
#endif

TEST(FolderTree, RemovesAndCreatesSingleEntries) {
    TempFolder temp;
    WriteBytes(temp.path() / "a.json", "{}");
    WriteBytes(temp.path() / "full" / "b.json", "{}");
#ifdef _WIN32
    const std::wstring readOnly = (temp.path() / "a.json").wstring();
    // Windows refuses a plain delete of a read-only file, so RemoveFile has to deal with the
    // attribute.
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
#endif
    platform::RemoveFile(temp / u"a.json"); // read-only on Windows too
    EXPECT_FALSE(fs::exists(temp.path() / "a.json"));
    // A file that is already gone is an error here, whereas creating a folder that already exists,
    // further down, is not.
    EXPECT_THROW(platform::RemoveFile(temp / u"a.json"), platform::Error);
    EXPECT_THROW(platform::RemoveEmptyFolder(temp / u"full"), platform::Error); // not empty
    EXPECT_TRUE(fs::exists(temp.path() / "full" / "b.json"));

    platform::CreateFolder(temp / u"new");
    platform::CreateFolder(temp / u"new"); // there already: fine
    EXPECT_TRUE(fs::is_directory(temp.path() / "new"));
    WriteBytes(temp.path() / "file", "x");
    // An existing file does not count as the folder being there already.
    EXPECT_THROW(platform::CreateFolder(temp / u"file"), platform::Error);
    // Creates a single level only: "no" does not exist, and the call raises rather than make it.
    EXPECT_THROW(platform::CreateFolder(temp / u"no/parent"), platform::Error);
    platform::RemoveEmptyFolder(temp / u"new");
    EXPECT_FALSE(fs::exists(temp.path() / "new"));
}

} // namespace
