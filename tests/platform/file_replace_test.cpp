// Replacing a file's content on POSIX: the one decision shared by the check and the write, versions
// that tell another program's change, names of any length, in-place writes, and the walk that finds
// links and names that are no valid text.
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/file_listing.h"
#include "platform/system_text.h"

#include "posix_permissions.h"
#include "temp_folder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

namespace fs = test_support::fs;
using test_support::Names;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

std::u16string Text(const fs::path& path) {
    return path.u16string();
}

std::u16string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::Error& error) {
        return error.message();
    }
    return u"<no error>";
}

bool SetImmutable(const fs::path& path, bool on) {
    return test_support::SetImmutable(path.c_str(), on);
}

using test_support::AsNobody;

} // namespace

// Whatever the check refuses, the write refuses with the same message, and the other way round.
TEST(FileReplace, CheckAndWriteDecideAlike) {
    TempFolder temp;
    struct Row {
        const char* name;
        std::function<bool(const fs::path&)> make; // false: this system cannot set the case up
        bool refused;
    };
    const Row rows[] = {
        {"writable file",
         [](const fs::path& p) {
             WriteBytes(p, "{}");
             return true;
         },
         false},
        {"no write bit",
         [](const fs::path& p) {
             WriteBytes(p, "{}");
             return ::chmod(p.c_str(), 0444) == 0;
         },
         true},
        {"a folder of that name", [](const fs::path& p) { return fs::create_directory(p); }, true},
        {"immutable file",
         [](const fs::path& p) {
             WriteBytes(p, "{}");
             return SetImmutable(p, true);
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path path = temp.path() / (std::string(row.name) + ".json");
        if (!row.make(path)) {
            continue;
        }
        const std::u16string checked = MessageOf([&] { platform::CheckReplaceable(Text(path)); });
        const std::u16string written = MessageOf([&] { platform::WriteWholeFile(Text(path), "{\"new\":1}"); });
        SetImmutable(path, false);
        EXPECT_EQ(checked, row.refused ? written : u"<no error>");
        EXPECT_EQ(written == u"<no error>", !row.refused) << platform::ToUtf8(written);
        if (row.refused) {
            EXPECT_EQ(checked.rfind(u"Cannot create file \"", 0), 0u) << platform::ToUtf8(checked);
        }
    }
    EXPECT_EQ(Names(temp.path()).size(), std::size(rows)) << "a temporary file stayed behind";
}

// A version names one state of one file: equal while nothing writes it, different after any write,
// and a write that expects a version refuses a file that is no longer that version.
TEST(FileReplace, ExpectedVersionRefusesAnotherProgramsChange) {
    TempFolder temp;
    const fs::path path = temp.path() / "p.json";
    WriteBytes(path, "{\"a\":1}");
    platform::FileVersion read;
    EXPECT_EQ(platform::ReadWholeFile(Text(path), &read), "{\"a\":1}");
    EXPECT_EQ(platform::CurrentVersion(Text(path)), read);

    const platform::FileVersion written = platform::WriteWholeFile(Text(path), "{\"a\":2}", &read);
    EXPECT_NE(written, read);
    EXPECT_EQ(platform::CurrentVersion(Text(path)), written);

    // Another program writes the same number of bytes: the size alone would not tell.
    WriteBytes(path, "{\"a\":3}");
    try {
        platform::WriteWholeFile(Text(path), "{\"a\":4}", &written);
        FAIL() << "a changed file was overwritten";
    } catch (const platform::FileChangedError& error) {
        EXPECT_NE(error.message().find(u"was changed by another program"), std::u16string::npos);
    }
    EXPECT_EQ(ReadBytes(path), "{\"a\":3}");

    fs::remove(path);
    try {
        platform::WriteWholeFile(Text(path), "{\"a\":4}", &written);
        FAIL() << "a removed file was made again";
    } catch (const platform::FileChangedError& error) {
        EXPECT_NE(error.message().find(u"was removed by another program"), std::u16string::npos);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(Names(temp.path()).empty());
    EXPECT_EQ(platform::CurrentVersion(Text(path)), std::nullopt);
}

// The temporary file's name does not grow with the file's: the longest name the system allows,
// and a path close to the system's limit, are written like any other.
TEST(FileReplace, LongNamesAndPathsAreWritten) {
    TempFolder temp;
    const fs::path longName = temp.path() / (std::string(250, 'n') + ".json");
    WriteBytes(longName, "{}");
    platform::WriteWholeFile(Text(longName), "{\"long\":true}");
    EXPECT_EQ(ReadBytes(longName), "{\"long\":true}");
    EXPECT_EQ(Names(temp.path()).size(), 1u);

    fs::path deep = temp.path();
    while (deep.native().size() + 250 < PATH_MAX - 20) {
        deep /= std::string(200, 'd');
    }
    fs::create_directories(deep);
    const fs::path nearLimit = deep / "x.json";
    ASSERT_GT(nearLimit.native().size(), static_cast<std::size_t>(PATH_MAX) - 300);
    WriteBytes(nearLimit, "{}");
    platform::WriteWholeFile(Text(nearLimit), "{\"deep\":true}");
    EXPECT_EQ(platform::ReadWholeFile(Text(nearLimit)), "{\"deep\":true}");
    EXPECT_EQ(Names(deep), std::vector<std::string>{"x.json"});
}

// Files that cannot take a new file's place are written through their own inode: hard links stay
// joined, and a folder where no file may be made is no obstacle for a writable file in it.
TEST(FileReplace, WritesInPlaceWhereReplacingCannot) {
    TempFolder temp;
    const fs::path one = temp.path() / "one.json";
    const fs::path two = temp.path() / "two.json";
    WriteBytes(one, "{\"linked\":1}");
    ASSERT_EQ(::link(one.c_str(), two.c_str()), 0);
    platform::FileVersion read;
    platform::ReadWholeFile(Text(one), &read);
    platform::WriteWholeFile(Text(one), "{\"linked\":2}", &read);
    EXPECT_EQ(ReadBytes(two), "{\"linked\":2}");
    EXPECT_EQ(fs::hard_link_count(one), 2u);

    const fs::path folder = temp.path() / "locked";
    const fs::path file = folder / "p.json";
    WriteBytes(file, "{\"old\":\"a longer text than the new one\"}");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(temp.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    {
        AsNobody nobody;
        if (!nobody.switched() && ::geteuid() == 0) {
            GTEST_SKIP() << "root may make files in any folder, and cannot act as nobody here";
        }
        platform::WriteWholeFile(Text(file), "{\"new\":1}");
    }
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadBytes(file), "{\"new\":1}");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"p.json"});
}

// A staged write keeps WriteWholeFile's promises across the wait before it is placed: a file that
// another program changed meanwhile keeps that program's bytes, and a name the writer may not take (a
// sticky folder, another's file) still gets the staged bytes, in place. Neither leaves a temporary.
TEST(FileReplace, StagedWritesKeepTheirPromisesUntilPlaced) {
    TempFolder temp;
    const fs::path changed = temp.path() / "changed.json";
    WriteBytes(changed, "{\"a\":1}");
    platform::FileVersion read;
    platform::ReadWholeFile(Text(changed), &read);
    {
        platform::StagedWrites writes;
        writes.Stage(Text(changed), "{\"a\":2}", &read);
        WriteBytes(changed, "{\"a\":3}");
        EXPECT_THROW(writes.PlaceAll(), platform::FileChangedError);
    }
    EXPECT_EQ(ReadBytes(changed), "{\"a\":3}");
    EXPECT_EQ(Names(temp.path()), std::vector<std::string>{"changed.json"});

    const fs::path sticky = temp.path() / "shared";
    const fs::path file = sticky / "root's.json";
    WriteBytes(file, "{\"old\":\"a longer text than the new one\"}");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(temp.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    {
        AsNobody nobody;
        if (!nobody.switched()) {
            GTEST_SKIP() << "only root can act as another user here, which a sticky folder needs";
        }
        platform::StagedWrites writes;
        writes.Stage(Text(file), "{\"new\":1}");
        writes.PlaceAll();
    }
    EXPECT_EQ(ReadBytes(file), "{\"new\":1}");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Names(sticky), std::vector<std::string>{"root's.json"});
}

// The walk names every link (to a file, to a folder, to nowhere, back up the tree) and every name
// that is no valid UTF-8, never follows a link, and stops at the limit.
TEST(FileReplace, UnusualEntriesAreFoundWithoutFollowingLinks) {
    TempFolder temp;
    const fs::path top = temp.path() / "P.sdProfile";
    WriteBytes(top / "Profiles" / "A" / "a.json", "{}");
    WriteBytes(temp.path() / "outside" / "o.json", "{}");
    WriteBytes(temp.path() / "outside" / "deeper" / "hidden-link-target.json", "{}");
    fs::create_symlink(temp.path() / "outside" / "o.json", top / "Profiles" / "A" / "file-link.json");
    fs::create_directory_symlink(temp.path() / "outside", top / "Profiles" / "folder-link");
    fs::create_symlink(temp.path() / "gone", top / "dangling");
    fs::create_directory_symlink(top, top / "Profiles" / "A" / "loop");
    fs::create_directory_symlink("/", top / ".root");
    const std::string badName = std::string("caf\xE9") + ".json";
    WriteBytes(top / "Profiles" / badName, "{}");

    std::vector<std::string> found;
    for (const platform::UnusualEntry& entry : platform::FindUnusualEntries(Text(top), 100)) {
        const std::string path = platform::ToUtf8(entry.path).substr(top.native().size() + 1);
        found.push_back(path + (entry.why == platform::UnusualEntry::Why::link ? " link" : " name"));
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{".root link", "Profiles/A/file-link.json link", "Profiles/A/loop link",
                                               "Profiles/caf\xEF\xBF\xBD.json name", "Profiles/folder-link link",
                                               "dangling link"}));
    EXPECT_EQ(platform::FindUnusualEntries(Text(top), 2).size(), 2u);
    EXPECT_TRUE(platform::FindUnusualEntries(Text(top / "Profiles" / "A" / "nothing-here"), 10).empty());
}

namespace {

// A new file is made as any new file is: 0666 less the umask, whatever the writer uses inside.
TEST(FileReplace, NewFileGetsTheUmasksMode) {
    TempFolder folder;
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        const mode_t saved = ::umask(mask);
        const fs::path file = folder.path() / ("new-" + std::to_string(mask) + ".json");
        platform::WriteWholeFile(Text(file), "{}");
        ::umask(saved);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
}

// A rewrite keeps the user's extended attributes; one the new file cannot take is noted, and the
// write still succeeds.
TEST(FileReplace, ExtendedAttributesOutliveARewrite) {
    TempFolder folder;
    const fs::path file = folder.path() / "tagged.json";
    WriteBytes(file, "{}");
    if (::setxattr(file.c_str(), "user.quorvel.tag", "red", 3, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no user attributes";
    }
    std::vector<std::u16string> notes;
    platform::SetFileNoteHandler([&notes](const std::u16string& note) { notes.push_back(note); });
    platform::WriteWholeFile(Text(file), R"({"a":1})");
    platform::SetFileNoteHandler(nullptr);
    char value[8] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.quorvel.tag", value, sizeof value), 3);
    EXPECT_STREQ(value, "red");
    EXPECT_EQ(ReadBytes(file), R"({"a":1})");
    EXPECT_TRUE(notes.empty());
}

} // namespace
