/*
 * Runs the parser over two sets of .json files on disk and checks what it accepts and whether its
 * written forms are stable. FilesUnder supplies the paths, and each file is read both by decoding
 * then parsing and by the one-pass route, whose results must agree. Whatever parses goes on to
 * ExpectFixedPoints, which writes it out and parses it again. Exact file counts make an incomplete
 * data folder fail instead of passing with little checked.
 */
#include "json_test_support.h"
#include "platform/document_files.h"
#include "test_files.h"
#include "tests/data/real_profiles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace jsontest;
using test_support::ReadBytes;
namespace fs = std::filesystem;

// A parsed document's compact form parses to the same compact form, and so does its pretty form.
void ExpectFixedPoints(const json::TJSONValue& root) {
    const std::u16string compact = json::ToString(root);
    const json::TJSONDocument fromCompact = json::ParseJSONValue(compact);
    // A fatal failure returns from this helper only, so the caller's loop still goes on to its
    // next file.
    ASSERT_TRUE(fromCompact);
    EXPECT_EQ(json::ToString(*fromCompact.Root()), compact);
    const json::TJSONDocument fromPretty = json::ParseJSONValue(json::Format(root, 4));
    ASSERT_TRUE(fromPretty);
    EXPECT_EQ(json::ToString(*fromPretty.Root()), compact);
    EXPECT_EQ(json::ToUtf8(root), U8(compact));
}

std::vector<fs::path> FilesUnder(const fs::path& folder, bool recursive) {
    std::vector<fs::path> files;
    if (recursive) {
        // A missing folder makes the iterator throw, which fails the test instead of giving an
        // empty list.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                files.push_back(entry.path());
            }
        }
    } else {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                files.push_back(entry.path());
            }
        }
    }
    // Directory iteration has no defined order; sorting makes failures appear in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Where this program's grammar deliberately accepts what RFC 8259 refuses.
const std::map<std::string, std::string> kAcceptedDespiteRfc = {
    {"n_string_unescaped_ctrl_char.json", "raw control characters stand for themselves inside strings"},
    {"n_string_unescaped_newline.json", "a raw line feed inside a string stands for itself"},
    {"n_string_unescaped_tab.json", "a raw tab inside a string stands for itself"},
};

TEST(Conformance, JSONTestSuiteParsingFiles) {
    std::map<char, int> classified;
    std::set<std::string> exceptionsMet;
    for (const fs::path& file : FilesUnder(TestDataDir() / "JSONTestSuite" / "test_parsing", false)) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(file);
        // A file that does not decode gives no tree either: the read fails before parsing.
        const std::string outcome = OutcomeViaDecode(bytes);
        // rfind with position 0 is a prefix test. No JSON text starts with "<", so a compact form
        // cannot be mistaken for an error.
        const bool parsed = outcome != kNothing && outcome.rfind("<error>", 0) != 0;
        EXPECT_EQ(OutcomeViaBytes(bytes), outcome) << "the one-pass reader differs";
        // The prefix is the suite's verdict: y_ must parse, n_ must not, and i_ may go either way,
        // so those files are checked just for agreement and fixed points.
        if (name.rfind("y_", 0) == 0) {
            ++classified['y'];
            EXPECT_TRUE(parsed);
        } else if (name.rfind("n_", 0) == 0) {
            ++classified['n'];
            const bool exception = kAcceptedDespiteRfc.count(name) != 0;
            // Equality works both ways: a listed exception that starts being refused fails here
            // too.
            EXPECT_EQ(parsed, exception) << outcome;
            if (exception && parsed) {
                exceptionsMet.insert(name);
            }
        } else if (name.rfind("i_", 0) == 0) {
            ++classified['i'];
        } else {
            ADD_FAILURE() << "unclassified file";
        }
        if (parsed) {
            const json::TJSONDocument document = json::ParseJSONBytes(bytes);
            ASSERT_TRUE(document);
            ExpectFixedPoints(*document.Root());
        }
    }
    EXPECT_EQ(classified['y'], 95);
    EXPECT_EQ(classified['n'], 188);
    EXPECT_EQ(classified['i'], 35);
    // Only listed names enter the set, so equal sizes mean each exception was met; a stale entry
    // fails here.
    EXPECT_EQ(exceptionsMet.size(), kAcceptedDespiteRfc.size());
}

TEST(Conformance, EveryRealProfileFileLoadsAndItsFormsAreFixedPoints) {
    QUORVEL_GTEST_REQUIRE_REAL_PROFILES();
    const std::vector<fs::path> files = FilesUnder(testdata::RealProfilesFolder(), true);
    EXPECT_EQ(files.size(), 20u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::u16string path = file.u16string();
        const json::TJSONDocument document = json::ParseJSONValue(json::ReadJSONFileText(path));
        ASSERT_TRUE(document);
        // RequireObject throws for a root of another kind, so a real profile must have an object
        // at its root.
        EXPECT_NE(json::RequireObject(document), nullptr);
        ExpectFixedPoints(*document.Root());
        const json::TJSONDocument loaded = json::LoadJSONFile(path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(json::ToString(*loaded.Root()), json::ToString(*document.Root()));
    }
}

} // namespace
