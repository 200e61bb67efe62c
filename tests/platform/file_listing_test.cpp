/*
 * Builds small folder trees on disk, lists them with a mask through platform::ListMatchingFiles or
 * ListFolderFileNames, and compares the result with paths written out by hand. The system chooses
 * the order of siblings, so most results are compared sorted, while ExpectDepthFirstOrder checks
 * the unsorted list for the order that is promised. The ListingTree tests share one tree, written
 * anew for each of them, and list it mostly through Listed, which includes that order check. The
 * other tests build their own trees for hidden entries, clashing names, links and permissions.
 * Bracket sets, links and unreadable folders are tested only outside Windows.
 */
#include "platform/file_listing.h"
#include "platform/path.h"

#include "temp_folder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include "posix_permissions.h"
#include <unistd.h>
#endif

namespace {

using test_support::Join;
using test_support::TempFolder;
using test_support::WriteBytes;
using test_support::fs::path;

using List = std::vector<std::u16string>;

// Works on a copy, so the caller's list keeps its order for the order checks. Duplicates stay, so
// an entry listed twice fails the comparison.
std::vector<std::u16string> Sorted(List list) {
    std::sort(list.begin(), list.end());
    return list;
}

// The folder an entry stands in, with its delimiter at the end. A folder's own trailing delimiter
// goes first, so that "r/A/" gives "r/" as "r/top.json" does, not itself.
std::u16string ParentOf(const std::u16string& entry) {
    std::u16string e = entry;
    if (!e.empty() && e.back() == platform::kPathDelim) {
        e.pop_back();
    }
    // For a bare name rfind gives npos, and npos + 1 wraps to 0, so the parent is the empty
    // string.
    return e.substr(0, e.rfind(platform::kPathDelim) + 1);
}

// The order the listing promises, whatever order the system enumerates siblings in: a folder's entry
// comes before its contents, everything below one subfolder stands together, and a folder's own files
// follow everything below its subfolders.
void ExpectDepthFirstOrder(const List& list) {
    // Compares each entry with the whole list. Entries must not be empty, since back() is read
    // from each one.
    for (size_t i = 0; i < list.size(); ++i) {
        const std::u16string& entry = list[i];
        const bool isFolder = entry.back() == platform::kPathDelim;
        for (size_t j = 0; j < list.size(); ++j) {
            // A folder entry ends with the delimiter, so "r/A/" is no prefix of "r/AB/x.json".
            const bool below = j != i && list[j].starts_with(entry);
            if (isFolder && below) {
                EXPECT_LT(i, j) << "folder entry after its contents";
            }
            const std::u16string parent = ParentOf(entry);
            // True for what lies deeper than the file's own folder. For "r/top.json" that is
            // "r/A/a.json" but not the entry "r/A/", whose parent is "r/" too. Bare names all have
            // the empty parent, so a list without paths passes this check whatever its order.
            const bool inSubfolder = list[j].starts_with(parent) && ParentOf(list[j]) != parent;
            if (!isFolder && inSubfolder) {
                EXPECT_LT(j, i) << "a file stands before the contents of a sibling folder";
            }
        }
        if (isFolder) {
            // The positions of the folder and all below it are without a gap when last - first + 1
            // equals their number: 2, 3, 4 gives 3 for three entries, but 2, 3, 5 gives 4. The
            // block is never empty, since an entry starts with itself. Only folders that are
            // listed themselves are checked this way.
            std::vector<size_t> block;
            for (size_t j = 0; j < list.size(); ++j) {
                if (list[j].starts_with(entry)) {
                    block.push_back(j);
                }
            }
            EXPECT_EQ(block.back() - block.front() + 1, block.size()) << "the contents of a folder are split";
        }
    }
}

// root
//   top.json  top.txt  noext
//   A/  a.json a.txt  B/ b.json  C/ c.json  D/ d.json  E/ e.json   (each folder inside the one before)
//   Z/  z.json
class ListingTree : public testing::Test {
protected:
    // Only the files are named here; WriteBytes has to make the folders above them. Each file
    // holds its own relative name.
    void SetUp() override {
        for (const char* file : {"top.json", "top.txt", "noext", "A/a.json", "A/a.txt", "A/B/b.json", "A/B/C/c.json",
                                 "A/B/C/D/d.json", "A/B/C/D/E/e.json", "Z/z.json"}) {
            WriteBytes(root() / path(file).make_preferred(), file);
        }
    }
    const path& root() const { return temp.path(); }
    // An empty last name makes the path end with the delimiter, which is how a folder is listed.
    std::u16string In(std::initializer_list<std::u16string_view> names) const { return Join(root(), names); }

    // Takes maxDepth before the two flags, unlike ListMatchingFiles, which takes it last.
    List Listed(const std::u16string& fileMask, int maxDepth, bool fullPath = true, bool subfolders = true) const {
        // The list must be replaced, not added to: this entry would otherwise turn up in each
        // comparison.
        List list{u"left over from before"};
        platform::ListMatchingFiles(In({fileMask}), 0, list, fullPath, subfolders, maxDepth);
        ExpectDepthFirstOrder(list);
        return list;
    }

    TempFolder temp;
};

TEST_F(ListingTree, DepthLimitsHowFarTheSearchGoes) {
    const std::u16string a = u"A", b = u"B", c = u"C", d = u"D", e = u"E";
    struct Row {
        int maxDepth;
        List expected;
    };
    // The start folder is depth 1, A is 2 and D is 5, so a limit of 5 still gives d.json but not
    // e.json in E. Both 0 and -1 mean no limit.
    const List depth1 = {In({u"top.json"})};
    const List depth2 = {In({u"top.json"}), In({a, u"a.json"}), In({u"Z", u"z.json"})};
    List depth3 = depth2, depth5, all;
    depth3.push_back(In({a, b, u"b.json"}));
    depth5 = depth3;
    depth5.push_back(In({a, b, c, u"c.json"}));
    depth5.push_back(In({a, b, c, d, u"d.json"})); // four levels below the start folder
    all = depth5;
    all.push_back(In({a, b, c, d, e, u"e.json"}));
    for (const Row& row : {Row{1, depth1}, Row{2, depth2}, Row{3, depth3}, Row{5, depth5}, Row{0, all}, Row{-1, all}}) {
        SCOPED_TRACE(row.maxDepth);
        EXPECT_EQ(Sorted(Listed(u"*.json", row.maxDepth)), Sorted(row.expected));
    }
}

// Compared unsorted, with the deepest file first: e, d, c, b, then a.json, and top.json after both
// subfolders.
TEST_F(ListingTree, SubfolderContentsComeBeforeTheParentsFiles) {
    const List list = Listed(u"*.json", 0);
    // Each folder below A holds one subfolder, so A's part of the list has one possible order.
    const List aTree = {In({u"A", u"B", u"C", u"D", u"E", u"e.json"}), In({u"A", u"B", u"C", u"D", u"d.json"}),
                        In({u"A", u"B", u"C", u"c.json"}), In({u"A", u"B", u"b.json"}), In({u"A", u"a.json"})};
    List expected = aTree;
    const List zTree = {In({u"Z", u"z.json"})};
    // Which of A and Z comes first is the system's choice.
    if (!list.empty() && list.front() == zTree.front()) {
        // Z's only file came first, so it goes before A's block; either way the two blocks must
        // not mix.
        expected.insert(expected.begin(), zTree.front());
    } else {
        expected.push_back(zTree.front());
    }
    expected.push_back(In({u"top.json"}));
    EXPECT_EQ(list, expected);
}

TEST_F(ListingTree, FolderNamesThatMatchAreListedWithTrailingDelimiter) {
    const std::u16string a = u"A", z = u"Z", slash = u"";
    // "*.*" matches every name, those without a dot too, folders included.
    EXPECT_EQ(Sorted(Listed(u"*.*", 2)),
              Sorted({In({a, slash}), In({a, u"a.json"}), In({a, u"a.txt"}), In({z, slash}), In({z, u"z.json"}),
                      In({u"top.json"}), In({u"top.txt"}), In({u"noext"})}));
    // An empty mask part lists every folder within reach and no file.
    EXPECT_EQ(Sorted(Listed(u"", 3)), Sorted({In({a, slash}), In({a, u"B", slash}), In({z, slash})}));
    // The question mark stands for exactly one character, so top.json is left out.
    EXPECT_EQ(
        Sorted(Listed(u"?.json", 0)),
        Sorted({In({a, u"a.json"}), In({a, u"B", u"b.json"}), In({a, u"B", u"C", u"c.json"}),
                In({a, u"B", u"C", u"D", u"d.json"}), In({a, u"B", u"C", u"D", u"E", u"e.json"}), In({z, u"z.json"})}));
}

#ifndef _WIN32
// Windows matches file names by its own rules, where brackets are ordinary characters.
TEST_F(ListingTree, SetsSelectFoldersAndFiles) {
    // The match ignores case, so [a-c] takes the folders A, B and C. D and E do not match, and
    // neither do their files.
    const std::u16string a = u"A", slash = u"";
    EXPECT_EQ(Sorted(Listed(u"[a-c]*", 0)),
              Sorted({In({a, slash}), In({a, u"a.json"}), In({a, u"a.txt"}), In({a, u"B", slash}),
                      In({a, u"B", u"b.json"}), In({a, u"B", u"C", slash}), In({a, u"B", u"C", u"c.json"})}));
}
#endif

// Without subfolders the folders A and Z are not listed either, although "*.*" matches their names
// and depth 0 sets no limit.
TEST_F(ListingTree, BareNamesAndNoSubfolders) {
    EXPECT_EQ(Sorted(Listed(u"*.json", 2, false)), Sorted({u"top.json", u"a.json", u"z.json"}));
    EXPECT_EQ(Sorted(Listed(u"*.*", 0, true, false)), Sorted({In({u"top.json"}), In({u"top.txt"}), In({u"noext"})}));
}

// The old entry must be gone even when there is nothing to search.
TEST_F(ListingTree, MissingStartFolderGivesNothing) {
    List list{u"left over"};
    platform::ListMatchingFiles(Join(root(), {u"missing", u"*.json"}), 0, list, true, true, 0);
    EXPECT_TRUE(list.empty());
    // A file where the start folder should be is no folder either.
    platform::ListMatchingFiles(Join(root(), {u"top.json", u"*.json"}), 0, list, true, true, 0);
    EXPECT_TRUE(list.empty());
}

TEST(Listing, HiddenEntriesAreNeitherListedNorEnteredReadOnlyOnesAre) {
    TempFolder temp;
    const path& root = temp.path();
    WriteBytes(root / "visible" / "v.json", "{}");
    WriteBytes(root / "t.json", "{}");
    // The helper returns the path of the folder it made, and the file is written below that. The
    // second folder also matches the mask by name, so being hidden has to outweigh the match.
    WriteBytes(test_support::MakeHiddenFolder(root, "hidden") / "p.json", "{}");
    WriteBytes(test_support::MakeHiddenFolder(root, "folder.json") / "x.json", "{}");
    test_support::MakeHiddenFile(root / "visible", "h.json", "{}");
    const path readOnly = root / "readonly" / "r.json";
    WriteBytes(readOnly, "{}");
    namespace fs = test_support::fs;
    // Takes away the write permission, to show that a read-only file is still listed.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    List list;
    platform::ListMatchingFiles(Join(root, {u"*.json"}), 0, list, true, true, 0);
    ExpectDepthFirstOrder(list);
    EXPECT_EQ(Sorted(list), Sorted({Join(root, {u"visible", u"v.json"}), Join(root, {u"readonly", u"r.json"}),
                                    Join(root, {u"t.json"})}));
}

TEST(Listing, FolderNamedLikeTheMaskIsListedBeforeItsContents) {
    TempFolder temp;
    const path& root = temp.path();
    WriteBytes(root / "Profile" / "manifest.json", "{}");
    WriteBytes(root / "Profile" / "deeper" / "manifest.json", "{}"); // beyond depth 2
    // Matches the mask apart from case, so the folder itself is listed, and it is searched as
    // well.
    WriteBytes(root / "MANIFEST.JSON" / "manifest.json", "{}");
    List expected{Join(root, {u"Profile", u"manifest.json"}), Join(root, {u"MANIFEST.JSON", u""}),
                  Join(root, {u"MANIFEST.JSON", u"manifest.json"})};
#ifndef _WIN32 // on Windows a file cannot share its folder with a folder whose name differs only in case
    WriteBytes(root / "manifest.json", "{}");
    expected.push_back(Join(root, {u"manifest.json"}));
#endif

    List list;
    platform::ListMatchingFiles(Join(root, {u"manifest.json"}), 0, list, true, true, 2);
    ExpectDepthFirstOrder(list);
    const std::u16string folderEntry = Join(root, {u"MANIFEST.JSON", u""});
    EXPECT_EQ(Sorted(list), Sorted(expected));
    const auto at = std::find(list.begin(), list.end(), folderEntry);
    ASSERT_NE(at, list.end());
    // Checked before the next entry is read, which would be past the end if the folder stood last.
    // The folder holds a single file, so that file must follow it directly.
    ASSERT_NE(at + 1, list.end());
    EXPECT_EQ(*(at + 1), Join(root, {u"MANIFEST.JSON", u"manifest.json"}));
}

// Left out are the file in sub, the folder whose name matches the mask, and the hidden file.
// Two.JSON is found because case is ignored.
TEST(Listing, FolderFileNamesAreOneLevelOfBareFileNames) {
    TempFolder temp;
    const path& root = temp.path();
    WriteBytes(root / "one.json", "1");
    WriteBytes(root / "Two.JSON", "2");
    WriteBytes(root / "three.txt", "3");
    WriteBytes(root / "sub" / "four.json", "4");
    test_support::fs::create_directories(root / "folder.json");
    test_support::MakeHiddenFile(root, "five.json", "5");

    EXPECT_EQ(Sorted(platform::ListFolderFileNames(Join(root, {u"*.json"}))), Sorted({u"one.json", u"Two.JSON"}));
    EXPECT_TRUE(platform::ListFolderFileNames(Join(root, {u"missing", u"*.json"})).empty());
}

#ifndef _WIN32

TEST(Listing, BracketSetsSelectFiles) {
    TempFolder temp;
    const path& root = temp.path();
    // With [a-c][0-9], ab.json fails on its second character and d4.json on its first. With [!a]?
    // both names that begin with a drop out, and d4.json comes in.
    for (const char* name : {"a1.json", "B2.json", "c3.json", "d4.json", "ab.json"}) {
        WriteBytes(root / name, name);
    }
    List list;
    platform::ListMatchingFiles(Join(root, {u"[a-c][0-9].json"}), 0, list, false, true, 0);
    EXPECT_EQ(Sorted(list), Sorted({u"a1.json", u"B2.json", u"c3.json"}));
    platform::ListMatchingFiles(Join(root, {u"[!a]?.json"}), 0, list, false, true, 0);
    EXPECT_EQ(Sorted(list), Sorted({u"B2.json", u"c3.json", u"d4.json"}));
}

TEST(Listing, LinkedFoldersAreFollowedButNeverInCircles) {
    TempFolder temp;
    // The root is a folder inside the temporary one, so that "elsewhere" lies outside the search
    // and can be reached only through the link.
    const path root = temp.path() / "root";
    WriteBytes(root / "A" / "a.json", "a");
    WriteBytes(temp.path() / "elsewhere" / "linked.json", "l");
    test_support::fs::create_directory_symlink(temp.path() / "elsewhere", root / "link");
    // Leads from A back to the start folder; followed without a check, it would list a.json again
    // under A/back/A, and so on.
    test_support::fs::create_directory_symlink(root, root / "A" / "back");

    List list;
    platform::ListMatchingFiles(Join(root, {u"*.json"}), 0, list, true, true, 0);
    // A file found through a link is listed under the link's path, not under that of its target.
    EXPECT_EQ(Sorted(list), Sorted({Join(root, {u"A", u"a.json"}), Join(root, {u"link", u"linked.json"})}));
}

TEST(Listing, UnreadableFolderGivesNothingAndNoError) {
    TempFolder temp;
    const path& root = temp.path();
    WriteBytes(root / "locked" / "x.json", "x");
    WriteBytes(root / "open" / "y.json", "y");
    test_support::fs::permissions(root / "locked", test_support::fs::perms::none);
    // Root reads every folder: the listing is made as nobody.
    test_support::fs::permissions(root, test_support::fs::perms(0755));
    // Made only after the tree is written and its permissions are set. It is declared after temp,
    // so it is destroyed before it.
    test_support::AsNobody nobody;
    // The user id is still root's when the switch failed, and then the locked folder could be
    // read. An ordinary user passes this check and runs the test.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder, and this process cannot act as nobody";
    }
    List list;
    platform::ListMatchingFiles(Join(root, {u"*.json"}), 0, list, true, true, 0);
    EXPECT_EQ(list, List({Join(root, {u"open", u"y.json"})}));
}

#endif

} // namespace
