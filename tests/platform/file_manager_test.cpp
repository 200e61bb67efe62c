/*
 * Runs platform::OpenFolderInFileManager and compares the text its child process left behind with
 * an exact expected string. The fixture puts a shell script ahead of the real opener and passes it
 * the record's path in an environment variable, so both variables must be set before a call. A
 * test reads the record only after waiting until this process has no children, counted from /proc.
 * That wait also shows that an ended opener was collected and did not stay as a zombie.
 */
#include "platform/file_manager.h"

#include <gtest/gtest.h>

// Linux: a stand-in xdg-open, first on PATH, records what it was given. Windows has its own cases.
#ifdef __linux__

#include "temp_folder.h"
#include "test_files.h"

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = test_support::fs;

// The processes whose parent is this one, zombies included.
int ChildCount() {
    int count = 0;
    DIR* proc = opendir("/proc");
    while (const dirent* e = proc != nullptr ? readdir(proc) : nullptr) {
        const std::string name = e->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string stat;
        try {
            stat = test_support::ReadBytes(fs::path("/proc") / name / "stat");
        } catch (const std::exception&) {
            continue; // ended meanwhile
        }
        // The command name stands in parentheses and may itself hold spaces or ')', so only the
        // last ')' surely ends it. A space, a one-letter state and a space follow: in "7 (sh) S 42
        // 1" close + 4 lands on the 4 of the parent id 42.
        const size_t close = stat.rfind(')');
        if (close != std::string::npos && std::stol(stat.substr(close + 4)) == getpid()) {
            ++count;
        }
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return count;
}

// True once every child has ended and been collected, so that nothing can still write the record.
bool ChildrenGoneWithin(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ChildCount() == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class FileManager : public testing::Test {
protected:
    void SetUp() override {
        // A child left from earlier would keep the later waits from reaching zero.
        ASSERT_EQ(ChildCount(), 0);
        const fs::path opener = temp.path() / "bin" / "xdg-open";
        // The first line is the argument count, so a path split at its space shows: "a b" gives 1
        // and [a b] when whole, but 2, [a] and [b] when split. Output is appended, so an unwanted
        // second run shows as well.
        test_support::WriteBytes(opener, "#!/bin/sh\n"
                                         "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; }"
                                         " >> \"$QUORVEL_OPENER_RECORD\"\n");
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied into a string before setenv, which may invalidate the pointer from getenv.
        oldPath = path != nullptr ? path : "";
        setenv("PATH", ((temp.path() / "bin").string() + ":" + oldPath).c_str(), 1);
        setenv("QUORVEL_OPENER_RECORD", record().c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("QUORVEL_OPENER_RECORD");
    }

    fs::path record() const { return temp.path() / "record.txt"; }
    // An opener that never ran leaves no record, which reads as empty text.
    std::string Recorded() const { return fs::exists(record()) ? test_support::ReadBytes(record()) : ""; }

    test_support::TempFolder temp;
    std::string oldPath;
};

TEST_F(FileManager, FolderArrivesAsOneArgumentAndNoZombieStays) {
    struct Row {
        std::u16string folder;
        std::string recorded;
    };
    const std::string base = temp.path().string();
    const Row rows[] = {
        {temp.text() + u"/Stream Deck  profiles/ProfilesV2", "1\n[" + base + "/Stream Deck  profiles/ProfilesV2]\n"},
        {u"a; rm -rf $HOME `x` 'y' *", "1\n[a; rm -rf $HOME `x` 'y' *]\n"},
        {u"-profiles", "1\n[./-profiles]\n"}, // never read as an option
        {u"\u00dcbersicht", "1\n[\xc3\x9c"
                            "bersicht]\n"},
    };
    for (const Row& row : rows) {
        fs::remove(record());
        platform::OpenFolderInFileManager(row.folder);
        ASSERT_TRUE(ChildrenGoneWithin(std::chrono::seconds(10))) << "the opener was not collected";
        EXPECT_EQ(Recorded(), row.recorded);
    }
}

TEST_F(FileManager, FolderWithDoubleQuoteRunsNothing) {
    platform::OpenFolderInFileManager(temp.text() + u"/with \"quote\" inside");
    platform::OpenFolderInFileManager(u"\"");
    // A call that does run marks the point by which anything started before has written too.
    platform::OpenFolderInFileManager(u"marker");
    ASSERT_TRUE(ChildrenGoneWithin(std::chrono::seconds(10)));
    EXPECT_EQ(Recorded(), "1\n[marker]\n");
}

TEST_F(FileManager, MissingOpenerIsIgnored) {
    // The only folder on PATH does not exist, so neither the script nor an installed opener can be
    // found.
    setenv("PATH", (temp.path() / "nothing here").c_str(), 1);
    platform::OpenFolderInFileManager(temp.text());
    EXPECT_TRUE(ChildrenGoneWithin(std::chrono::seconds(10)));
    EXPECT_EQ(Recorded(), "");
}

} // namespace

#endif
