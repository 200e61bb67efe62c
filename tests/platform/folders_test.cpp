/*
 * Exercises platform::CopyFolderTree and platform::ForceDirectories on real temporary folders.
 * Copies are judged by comparing snapshots of the source and destination trees. The tests hold the
 * copy to two kinds of failure: unusable arguments raise platform::Error before anything is
 * written, while an entry that fails during the copy comes back in the returned list and the rest
 * still goes ahead. The refusal table gives paths and messages as functions of the root, because
 * the temporary folder exists only once a test runs. Cases on links, pipes and modes are built
 * only off Windows.
 */
#include "platform/error.h"
#include "platform/folders.h"
#include "platform/path.h"

#include "temp_folder.h"
#include "test_files.h"
#include "tree_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#ifndef _WIN32
#include "posix_permissions.h"
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = test_support::fs;
using test_support::Join;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::TreeSnapshot;
using test_support::WriteBytes;

// 7 shares no factor with 256, so a run of 256 bytes holds each value once: 0, 7, 14 and so on,
// with 259 % 256 = 3 at i = 37. The result is the same on each call, so a copy can be checked
// against a fresh one.
std::string BinaryBytes() {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        bytes += static_cast<char>((i * 7) % 256); // zero bytes included, longer than any one read
    }
    return bytes;
}

class CopyTree : public testing::Test {
protected:
    void SetUp() override {
        WriteBytes(source / "a.txt", "alpha");
        WriteBytes(source / "profile.bin", BinaryBytes());
        WriteBytes(source / "empty.txt", "");
        test_support::MakeHiddenFile(source, "hidden.txt", "not seen, still copied");
        // The helper returns the path it made, because the real name of a hidden folder depends on
        // the system.
        WriteBytes(test_support::MakeHiddenFolder(source, "hidden folder") / "inner.json", "{}");
        WriteBytes(source / "nested" / "deeper" / "deepest" / "file.json", R"({"collection":"x"})");
        fs::create_directories(source / "nested" / "empty folder");
        const fs::path readOnly = source / "nested" / "read-only.json";
        WriteBytes(readOnly, "[1]");
        // Set after writing, since a user other than root could not open the file for writing any
        // more.
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }

    TempFolder temp;
    // Must stay below temp: members are initialised in order of declaration, and both paths are
    // built from temp.path().
    const fs::path source = temp.path() / "ProfilesV2";
    // SetUp creates neither this folder nor its parent, so a first copy has to make both.
    const fs::path backups = temp.path() / "Profile backups" / "03.04.2023_14.05.09";
};

TEST_F(CopyTree, ArrivesWholeWithHiddenEntriesAndMissingParents) {
    const auto failures = platform::CopyFolderTree(source.u16string(), backups.u16string());
    EXPECT_TRUE(failures.empty());
    const auto copied = TreeSnapshot(backups);
    EXPECT_EQ(copied, TreeSnapshot(source));
    // Four files at the top, the hidden folder with its file, and nested with five entries below
    // it: 4 + 2 + 6 = 12. Without the count, an entry that both snapshots failed to see would go
    // unnoticed.
    EXPECT_EQ(copied.size(), 12u); // the whole fixture, hidden entries included
}

TEST_F(CopyTree, ReplacesWhatAnEarlierCopyLeft) {
    ASSERT_TRUE(platform::CopyFolderTree(source.u16string(), backups.u16string()).empty());
    // The second copy meets a longer file, a missing file and a file the source does not have. It
    // must shorten the first, restore the second and leave the third alone: the copy merges into
    // the destination and does not mirror the source.
    WriteBytes(backups / "a.txt", "a longer text that the copy must cut back to the source");
    fs::remove(backups / "nested" / "deeper" / "deepest" / "file.json");
    WriteBytes(backups / "extra.txt", "kept");

    EXPECT_TRUE(platform::CopyFolderTree(source.u16string(), backups.u16string()).empty());
    auto copied = TreeSnapshot(backups);
    EXPECT_EQ(copied["extra.txt"], "kept");
    copied.erase("extra.txt");
    EXPECT_EQ(copied, TreeSnapshot(source));
}

TEST_F(CopyTree, EntryThatCannotBeCopiedIsReportedAndTheRestStillCopied) {
    // A non-empty folder where a file's copy must go: no system replaces it with the file.
    WriteBytes(backups / "a.txt" / "in the way", "x");
    const auto failures = platform::CopyFolderTree(source.u16string(), backups.u16string());
    ASSERT_EQ(failures.size(), 1u);
    // The failure names the source entry, not the place it could not be written to.
    EXPECT_EQ(failures[0].path, Join(source, {u"a.txt"}));
    EXPECT_FALSE(failures[0].reason.empty());
    auto copied = TreeSnapshot(backups);
    EXPECT_EQ(copied.erase("a.txt/in the way"), 1u);
    auto expected = TreeSnapshot(source);
    // The folder in the way stays where it was, so the one expected difference is a folder entry
    // in place of the file's text.
    expected["a.txt"] = test_support::kFolderEntry;
    EXPECT_EQ(copied, expected);
}

struct Refusal {
    const char* what;
    std::function<std::u16string(const fs::path& root)> source;
    std::function<std::u16string(const fs::path& root)> destination;
    std::function<std::u16string(const fs::path& root)> message; // empty: the copy goes ahead
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Refusal. Without it a failing row would be printed as raw bytes.
void PrintTo(const Refusal& row, std::ostream* out) {
    *out << row.what;
}

// The rows run as the suite Order/CopyRefusal, so the plain TESTs named CopyRefusal below form a
// separate suite and do not clash with this fixture class.
class CopyRefusal : public testing::TestWithParam<Refusal> {};

// The refusals come before anything is copied or created, in a fixed order of precedence.
TEST_P(CopyRefusal, RefusesBeforeCopying) {
    TempFolder temp;
    const fs::path& root = temp.path();
    WriteBytes(root / "src" / "sub" / "file.txt", "x");
    const Refusal& row = GetParam();
    const std::u16string expected = row.message(root);
    const auto before = TreeSnapshot(root);
    // Serves both outcomes. A row with a message must throw, and reaching the line after the copy
    // fails it; a row with an empty message must not throw, as a real message would differ from
    // the empty one.
    try {
        platform::CopyFolderTree(row.source(root), row.destination(root));
        EXPECT_TRUE(expected.empty()) << "no refusal";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(), expected);
        EXPECT_EQ(TreeSnapshot(root), before) << "something was created or copied";
    }
    if (expected.empty()) {
        EXPECT_EQ(ReadBytes(fs::path(row.destination(root)) / "sub" / "file.txt"), "x");
    }
}

std::u16string Src(const fs::path& root) {
    return (root / "src").u16string();
}
std::u16string Missing(const fs::path& root) {
    return (root / "missing").u16string();
}
std::u16string Fresh(const fs::path& root) {
    return (root / "backup" / "stamp").u16string();
}
// Wraps a fixed text as a function that ignores the root; the text is captured by value because
// the row outlives this call.
auto Text(std::u16string text) {
    return [text](const fs::path&) { return text; };
}
auto TextWith(std::u16string text, std::function<std::u16string(const fs::path&)> path) {
    return [text, path](const fs::path& root) { return text + platform::PathSuffix(path(root)); };
}
const std::u16string kEmpty = u"Path is empty";
const std::u16string kNotFound = u"The specified path was not found";
const std::u16string kSame = u"The source directory is the same as the destination directory";
const std::u16string kInside = u"The destination directory lies inside the source directory";

// Rows with two faults fix the precedence: a missing source with an empty destination reports the
// empty path, and a missing source with a destination below it reports the missing path. The last
// two rows must copy: "src backup" shares its first letters with "src" but is not below it, so
// comparing bare text prefixes would refuse it wrongly.
INSTANTIATE_TEST_SUITE_P(
    Order, CopyRefusal,
    testing::Values(Refusal{"empty source", Text(u""), Fresh, Text(kEmpty)},
                    Refusal{"empty destination", Src, Text(u""), Text(kEmpty)},
                    Refusal{"empty before missing", Missing, Text(u""), Text(kEmpty)},
                    Refusal{"nul in source",
                            [](const fs::path& root) { return Src(root) + std::u16string(1, u'\0') + u"x"; }, Fresh,
                            [](const fs::path& root) {
                                // Built from a count and a character, because a string made from a
                                // plain literal would end at the NUL.
                                return u"Invalid characters in path" +
                                       platform::PathSuffix(Src(root) + std::u16string(1, u'\0') + u"x");
                            }},
                    Refusal{"missing source", Missing, Fresh, TextWith(kNotFound, Missing)},
                    Refusal{"missing before inside", Missing,
                            [](const fs::path& root) {
                                return Join(root, {u"missing", u"in"});
                            },
                            TextWith(kNotFound, Missing)},
                    Refusal{"a file as source",
                            [](const fs::path& root) {
                                return Join(root, {u"src", u"sub", u"file.txt"});
                            },
                            Fresh,
                            TextWith(kNotFound,
                                     [](const fs::path& root) {
                                         return Join(root, {u"src", u"sub", u"file.txt"});
                                     })},
                    Refusal{"same folder", Src, Src, TextWith(kSame, Src)},
                    Refusal{"inside, new", Src,
                            [](const fs::path& root) {
                                // Neither part below src exists yet, so the check must cope with a
                                // path that cannot be looked up whole. The message names the
                                // destination.
                                return Join(root, {u"src", u"backup", u"stamp"});
                            },
                            TextWith(kInside,
                                     [](const fs::path& root) {
                                         return Join(root, {u"src", u"backup", u"stamp"});
                                     })},
                    Refusal{"inside, existing", Src,
                            [](const fs::path& root) {
                                return Join(root, {u"src", u"sub"});
                            },
                            TextWith(kInside,
                                     [](const fs::path& root) {
                                         return Join(root, {u"src", u"sub"});
                                     })},
                    Refusal{"a name that only begins like the source", Src,
                            [](const fs::path& root) { return (root / "src backup").u16string(); }, Text(u"")},
                    Refusal{"the parent of the source", Src,
                            [](const fs::path& root) { return (root / "parent-copy").u16string(); }, Text(u"")}),
    [](const testing::TestParamInfo<Refusal>& row) {
        // GoogleTest accepts only letters, digits and underscores here, so "inside, new" becomes
        // "inside__new". Two rows must not end up with the same name. The cast matters because
        // isalnum is undefined for negative char values.
        std::string name;
        for (const char* c = row.param.what; *c != 0; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

// The same folder named another way; the message names it in its absolute form, which systems spell
// differently, so only the text before the path is compared.
TEST(CopyRefusal, SameFolderUnderAnotherSpelling) {
    TempFolder temp;
    const fs::path source = temp.path() / "src";
    // sub must exist so that the spelling through sub/.. leads back to a real folder.
    fs::create_directories(source / "sub");
    const std::u16string delim(1, platform::kPathDelim);
    for (const std::u16string& spelling :
         {source.u16string() + delim, Join(source, {u"sub", u".."}), Join(source, {u".", u""})}) {
        try {
            platform::CopyFolderTree(source.u16string(), spelling);
            ADD_FAILURE() << "no refusal";
        } catch (const platform::Error& error) {
            EXPECT_TRUE(error.message().starts_with(kSame + u"\r\n[")) << error.what();
        }
    }
}

TEST(Folders, ForceDirectoriesCreatesEveryMissingParent) {
    TempFolder temp;
    const fs::path deep = temp.path() / "a" / "b" / "c";
    EXPECT_TRUE(platform::ForceDirectories(deep.u16string()));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(platform::ForceDirectories(deep.u16string())) << "an existing folder";
    WriteBytes(temp.path() / "file", "x");
    // Failure comes back as false, not as an exception: here a file stands where a parent folder
    // is needed, and the empty path below names nothing to create.
    EXPECT_FALSE(platform::ForceDirectories((temp.path() / "file" / "below").u16string()));
    EXPECT_FALSE(platform::ForceDirectories(u""));
}

#ifndef _WIN32

TEST_F(CopyTree, LinksAreCopiedAsLinksNeverFollowed) {
    WriteBytes(temp.path() / "outside" / "secret.txt", "not part of the profile");
    fs::create_directory_symlink(temp.path() / "outside", source / "to outside");
    // The target is relative to the link's own folder, so the copied link points at the copy's
    // a.txt.
    fs::create_symlink("a.txt", source / "relative link");
    const auto failures = platform::CopyFolderTree(source.u16string(), backups.u16string());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(TreeSnapshot(backups), TreeSnapshot(source));
    EXPECT_TRUE(fs::is_symlink(backups / "to outside"));
}

TEST_F(CopyTree, SpecialFilesAndUncreatableFoldersAreReported) {
    ASSERT_EQ(mkfifo((source / "pipe").c_str(), 0600), 0); // opening it would wait for a writer forever
    WriteBytes(backups / "nested", "a file where a folder must go");
    const auto failures = platform::CopyFolderTree(source.u16string(), backups.u16string());

    std::map<std::u16string, std::u16string> reported;
    for (const auto& failure : failures) {
        reported[failure.path] = failure.reason;
    }
    // The map folds repeated paths together, so a smaller size than the list gives a duplicate
    // away.
    EXPECT_EQ(reported.size(), failures.size()) << "an entry reported twice";
    // The folder, then each file below it that could not go into it.
    for (const std::u16string& path :
         {Join(source, {u"pipe"}), Join(source, {u"nested"}), Join(source, {u"nested", u"read-only.json"}),
          Join(source, {u"nested", u"deeper"}), Join(source, {u"nested", u"deeper", u"deepest"}),
          Join(source, {u"nested", u"deeper", u"deepest", u"file.json"}), Join(source, {u"nested", u"empty folder"})}) {
        EXPECT_EQ(reported.count(path), 1u) << test_support::fs::path(path).string();
    }
    // The pipe, nested and the five entries below it: 1 + 1 + 5 = 7, so no other entry failed.
    EXPECT_EQ(reported.size(), 7u);
    EXPECT_EQ(reported[Join(source, {u"nested"})], u"Not a directory");
    EXPECT_EQ(ReadBytes(backups / "a.txt"), "alpha");
    EXPECT_EQ(ReadBytes(backups / "profile.bin"), BinaryBytes());
}

TEST_F(CopyTree, ReadOnlyCopiesAreReplacedAndModesKept) {
    ASSERT_TRUE(platform::CopyFolderTree(source.u16string(), backups.u16string()).empty());
    const fs::path copy = backups / "nested" / "read-only.json";
    EXPECT_EQ(fs::status(copy).permissions(), fs::status(source / "nested" / "read-only.json").permissions());
    // Only the source becomes writable again. The copy from the first run is still read-only, so
    // the second run must replace a file that an ordinary user cannot open for writing.
    fs::permissions(source / "nested" / "read-only.json", fs::perms::owner_write, fs::perm_options::add);
    WriteBytes(source / "nested" / "read-only.json", "[2]");
    EXPECT_TRUE(platform::CopyFolderTree(source.u16string(), backups.u16string()).empty());
    EXPECT_EQ(ReadBytes(copy), "[2]");
}

TEST(CopyRefusal, PosixSpellings) {
    TempFolder temp;
    const fs::path source = temp.path() / "src";
    fs::create_directories(source / "sub");
    fs::create_directory_symlink(source, temp.path() / "alias");
    struct Row {
        std::u16string source, destination, message;
    };
    // Half of a surrogate pair is not valid UTF-16 and has no UTF-8 form to use as a file name.
    const std::u16string lone(1, u'\xD800');
    // Links are resolved to decide, yet the message for alias/new keeps the alias spelling. Dots
    // are removed from it: src/x/../y is reported as src/y, although x does not exist.
    const Row rows[] = {
        {source.u16string(), (temp.path() / "alias").u16string(), kSame + platform::PathSuffix(source.u16string())},
        {source.u16string(), (temp.path() / "alias" / "new").u16string(),
         kInside + platform::PathSuffix((temp.path() / "alias" / "new").u16string())},
        {source.u16string() + lone, (temp.path() / "dst").u16string(), u"The path format is not supported"},
        {(temp.path() / "src" / ".." / "src").u16string(), (temp.path() / "src" / "x" / ".." / "y").u16string(),
         kInside + platform::PathSuffix((source / "y").u16string())},
    };
    for (const Row& row : rows) {
        try {
            platform::CopyFolderTree(row.source, row.destination);
            ADD_FAILURE() << "no refusal";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.message(), row.message) << error.what();
        }
    }
    // A relative destination is taken from the current folder.
    const fs::path before = fs::current_path();
    fs::current_path(source);
    try {
        // From inside src, "../src" is src itself and "sub/new" is src/sub/new, hence a
        // destination inside the source.
        platform::CopyFolderTree(u"../src", u"sub/new");
        ADD_FAILURE() << "no refusal";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(), kInside + platform::PathSuffix((source / "sub" / "new").u16string()));
    }
    // The current folder belongs to the whole process, so later tests would otherwise start inside
    // this one's folder.
    fs::current_path(before);
}

TEST(Folders, UnreadableFileIsReported) {
    TempFolder temp;
    WriteBytes(temp.path() / "src" / "locked.txt", "x");
    WriteBytes(temp.path() / "src" / "open.txt", "y");
    fs::permissions(temp.path() / "src" / "locked.txt", fs::perms::none);
    // Root reads every file: the copy is made as nobody, who may write beside the source.
    fs::permissions(temp.path(), fs::perms(0777));
    test_support::AsNobody nobody;
    // An ordinary user needs no switch, since a mode without any bits shuts out the owner too;
    // only a process that is still root must skip.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file, and this process cannot act as nobody";
    }
    const auto failures =
        platform::CopyFolderTree((temp.path() / "src").u16string(), (temp.path() / "dst").u16string());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, Join(temp.path() / "src", {u"locked.txt"}));
    EXPECT_EQ(failures[0].reason, u"Permission denied");
    EXPECT_EQ(ReadBytes(temp.path() / "dst" / "open.txt"), "y");
    // A file that could not be read must not leave an empty copy that looks like a real one.
    EXPECT_FALSE(fs::exists(temp.path() / "dst" / "locked.txt"));
}

#endif

} // namespace
