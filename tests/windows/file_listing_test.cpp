// The recursive listing against a real tree with hidden, system and read-only entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/file_listing.h"
#include "platform/utf.h"
#include "temp_folder.h"

namespace {

// Converts both sides of a comparison to UTF-8, so a failed EXPECT_EQ prints narrow strings.
std::vector<std::string> Utf8(std::vector<std::u16string> list) {
    std::vector<std::string> out;
    for (const auto& item : list) {
        out.push_back(platform::ToUtf8(item));
    }
    return out;
}

// Takes a copy, so a test can compare contents in any order and still check the original list's
// order afterwards.
std::vector<std::u16string> Sorted(std::vector<std::u16string> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// An absent item gives list.size(), which is greater than the index of any item present. The order
// checks therefore mean something only once the list is known to hold every item.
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
    // Parents are created before their children, since MakeFolder makes one level at a time: "Sub"
    // has to exist before "Sub\Deeper".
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
        // Only the folder is marked. d.json and e.json carry neither attribute, so their absence
        // from a listing shows that the folder was not entered.
        AddAttributes(temp_ / u"HiddenDir", FILE_ATTRIBUTE_HIDDEN);
        AddAttributes(temp_ / u"SystemDir", FILE_ATTRIBUTE_SYSTEM);
    }

    std::vector<std::u16string> Full(std::initializer_list<const char16_t*> relative) const {
        std::vector<std::u16string> out;
        for (const char16_t* item : relative) {
            out.push_back(temp_.path() + u'\\' + item);
        }
        return out;
    }

    TempFolder temp_;
};

TEST_F(Listing, PassesOverHiddenAndSystemEntriesAndPutsSubfoldersFirst) {
    // The entry already in the list has to be gone afterwards: the listing replaces the contents
    // and does not append.
    std::vector<std::u16string> list{u"left over"};
    platform::ListMatchingFiles(temp_ / u"*.json", 0, list, true, true, 0);

    // The checks below use these positions: 0 and 1 are the files under Sub, 2 is the matching
    // folder, 3 its content, 4 and 5 the start folder's own files.
    const auto expected = Full({u"Sub\\b.json", u"Sub\\Deeper\\c.json", u"MANIFEST.JSON\\", u"MANIFEST.JSON\\f.json",
                                u"a.json", u"readonly.json"});
    // ASSERT rather than EXPECT, because IndexOf gives no usable position for a missing item.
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
    // With both attributes admitted, the marked files appear and the marked folders are entered
    // too, which adds four entries to the six of the default listing.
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
    // A depth of 1 stays in the start folder, 2 adds its direct subfolders (Sub\b.json but not
    // Sub\Deeper\c.json), and 0 sets no limit. "?.json" takes one-character names, so
    // readonly.json and the MANIFEST.JSON folder drop out while f.json inside that folder stays.
    // An empty mask lists folders alone.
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
            // Without full paths an entry is its last part only, so Sub\Deeper\c.json is expected
            // as "c.json"; a folder keeps its trailing backslash either way.
            expected.push_back(row.storeFullPath ? temp_ / item : item);
        }
        EXPECT_EQ(Utf8(Sorted(list)), Utf8(Sorted(expected)))
            << platform::ToUtf8(row.mask) << " depth " << row.maxDepth;
    }
}

TEST_F(Listing, MissingOrUnsearchableStartGivesNothing) {
    // The second mask uses a file as if it were a folder. Both starts must also clear what the
    // list held.
    for (const char16_t* mask : {u"missing\\*.json", u"a.json\\*.json"}) {
        std::vector<std::u16string> list{u"left over"};
        platform::ListMatchingFiles(temp_ / mask, 0, list, true, true, 0);
        EXPECT_TRUE(list.empty()) << platform::ToUtf8(mask);
    }
}

// The MANIFEST.JSON folder matches the mask as well, so its absence shows that folders are left
// out by kind and not by name.
TEST_F(Listing, FolderFileNamesAreBareAndSkipHiddenSystemAndFolders) {
    EXPECT_EQ(Utf8(Sorted(platform::ListFolderFileNames(temp_ / u"*.json"))),
              (std::vector<std::string>{"a.json", "readonly.json"}));
    EXPECT_TRUE(platform::ListFolderFileNames(temp_ / u"missing\\*.json").empty());
}

} // namespace
