/*
 * Checks how JSON documents travel between disk and memory: which encodings are read, which paths
 * are refused with which message, and what a write leaves behind when it succeeds or fails. The
 * parameterized table compares outcomes for raw bytes, while the DocumentFiles tests work on real
 * files, each in its own TempFolder. ErrorOf turns a thrown error into text so that messages can
 * be compared whole, and listing the folder afterwards shows whether a stray file was left. The
 * POSIX part changes permission bits, resource limits and the working directory, which belong to
 * the whole process or to the file system, so the order of setting and restoring them matters.
 */
#include "json_test_support.h"
#include "temp_folder.h"
#include "test_files.h"

#include "platform/document_files.h"
#include "platform/file_io.h"
#include "platform/path.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "posix_permissions.h"
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace jsontest;
namespace fs = std::filesystem;
using test_support::Names;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

// The "<error> " prefix matches the outcome strings of the table. ErrorOf returns a bare message,
// so a comparison with this constant has to add the prefix.
const char* const kNoMapping = "<error> No mapping for the Unicode character exists in the target multi-byte code page";

// Both members are std::string, so a case can hold NUL bytes, provided the row gives the length; a
// plain literal would end at its first NUL.
struct BytesCase {
    std::string bytes;
    std::string outcome; // compact form, "<nothing>" or "<error> message"
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failing case. It
// prints hex because the bytes need not be valid text. The loop variable is unsigned so that E9
// prints as e9; a signed char would widen to ffffffe9.
void PrintTo(const BytesCase& c, std::ostream* os) {
    for (unsigned char b : c.bytes) {
        *os << std::hex << int(b) << ' ';
    }
}

class MarksAndEncodings : public testing::TestWithParam<BytesCase> {};

// The byte-order mark decides the encoding; decoding is strict; the one-pass reader agrees.
TEST_P(MarksAndEncodings, LoadingFileBytes) {
    EXPECT_EQ(OutcomeViaDecode(GetParam().bytes), GetParam().outcome);
    EXPECT_EQ(OutcomeViaBytes(GetParam().bytes), GetParam().outcome);
}

// Builds a UTF-16 file image: the mark, then two bytes per code unit in the chosen order. U+00E9
// becomes 00 E9 in big-endian order and E9 00 in little-endian order.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MarksAndEncodings,
    testing::Values(BytesCase{"", kNothing}, BytesCase{" \r\n\t\n", kNothing}, BytesCase{"\xEF\xBB\xBF", kNothing},
                    BytesCase{"\xEF\xBB\xBF{\"a\":1}", R"({"a":1})"},
                    BytesCase{"\xEF\xBB\xBF\xEF\xBB\xBF{}", "{}"}, // a mark, then U+FEFF as the text's first character
                    BytesCase{"{\"t\":\"Caf\xC3\xA9\"}", "{\"t\":\"Caf\xC3\xA9\"}"},
                    BytesCase{"[\"\xF0\x9F\x98\x80\"]", "[\"\xF0\x9F\x98\x80\"]"},
                    BytesCase{Utf16(u"{\"t\":\"Caf\u00e9\"}", false), "{\"t\":\"Caf\xC3\xA9\"}"},
                    BytesCase{Utf16(u"{\"t\":\"Caf\u00e9\"}", true), "{\"t\":\"Caf\xC3\xA9\"}"},
                    BytesCase{Utf16(u"[1]", false) + "x", "[1]"}, // an odd last byte is dropped
                    BytesCase{"\xFF\xFE", kNothing}, BytesCase{"\xFE\xFF", kNothing},
                    BytesCase{std::string("\xFF\xFE\x00\x00", 4), kNothing},
                    BytesCase{Utf16(u"\uFEFF[2]", false), "[2]"},
                    BytesCase{std::string("\xFF\xFE[\x00\"\x00\x00\xD8\"\x00]\x00", 12), R"(["\uD800"])"},
                    // Exactly one byte after a UTF-16 mark.
                    BytesCase{"\xFF\xFE[", kNoMapping}, BytesCase{std::string("\xFE\xFF\x00", 3), kNoMapping},
                    // Strict UTF-8, wherever the bad bytes stand and whether or not the text would parse.
                    BytesCase{"{\"t\":\"\xE9\"}", kNoMapping}, BytesCase{"\xE9", kNoMapping},
                    BytesCase{"\xEF\xBB", kNoMapping}, BytesCase{"\xFF", kNoMapping}, BytesCase{"\xFE", kNoMapping},
                    BytesCase{"[\"\xC0\xAF\"]", kNoMapping},         // overlong
                    BytesCase{"[\"\xE0\x80\xAF\"]", kNoMapping},     // overlong
                    BytesCase{"[\"\xED\xA0\x80\"]", kNoMapping},     // a surrogate
                    BytesCase{"[\"\xF4\x90\x80\x80\"]", kNoMapping}, // beyond U+10FFFF
                    BytesCase{"[\"\xE2\x82\"]", kNoMapping},         // truncated
                    BytesCase{"[\"\x80\"]", kNoMapping},             // lone continuation byte
                    BytesCase{"[1]\xE9", kNoMapping}, BytesCase{"[1,]\"\xE9\"", kNoMapping},
                    BytesCase{"x\xE9", kNoMapping}, BytesCase{"[1] \xC3\xA9", kNothing}, // well-formed, but not JSON
                    BytesCase{"\xC2\xA0[1]", kNothing}));

// The expected message of a path check: the text, and for most checks CR LF [path].
std::string PathMessage(const char* text, const std::u16string& path, bool withPath = true) {
    return std::string(text) + (withPath ? U8(platform::PathSuffix(path)) : "");
}

// Runs the action and returns its message, or "no error" when it returns normally. An exception of
// another type is not caught here and fails the test that called it.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::Error& error) {
        return U8(error.message()); // what() would stop at a NUL in a path
    }
    return "no error";
}

TEST(DocumentFiles, PathChecksInTheirOrder) {
    TempFolder folder;
    // Only "sub" is created. The other paths must stay absent, since the rows depend on a missing
    // folder and a missing file.
    fs::create_directory(folder.path() / "sub");
    const std::u16string sep(1, platform::kPathDelim);
    const std::u16string base = folder.path().u16string();
    const std::u16string missingFolder = base + sep + u"nowhere" + sep + u"a.json";
    const std::u16string missingFile = base + sep + u"absent.json";
    const std::u16string aFolder = base + sep + u"sub";
    struct Row {
        std::u16string path;
        std::string read, write; // "" when the check passes
    };
    // Reading and writing differ in two rows. A missing file may be created, and a folder standing
    // at the path passes the check for writing; that case fails later, when the file is to be
    // created.
    std::vector<Row> rows = {
        {u"", "Path is empty", "Path is empty"},
        {u" \t\r\n", "Path is empty", "Path is empty"},
        {missingFolder, PathMessage("The specified path was not found", missingFolder),
         PathMessage("The specified path was not found", missingFolder)},
        {missingFile, PathMessage("The specified file was not found", missingFile), ""},
        {aFolder, PathMessage("The specified file was not found", aFolder), ""},
        // The path is checked before the folder: an invalid name is reported even in a missing folder.
        {missingFolder + std::u16string(1, u'\0') + u"x",
         PathMessage("Invalid characters in path", missingFolder + std::u16string(1, u'\0') + u"x"),
         PathMessage("Invalid characters in path", missingFolder + std::u16string(1, u'\0') + u"x")},
    };
#ifdef _WIN32
    const std::u16string question = u"C:\\x\\a?.json";
    rows.push_back({question, PathMessage("Invalid characters in path", question),
                    PathMessage("Invalid characters in path", question)});
    // Unlike the message for invalid characters, this one comes without the path.
    rows.push_back({u"C:\\x:y.json", "The path format is not supported", "The path format is not supported"});
#else
    // A lone surrogate has no form in a POSIX file name.
    const std::u16string lone = base + sep + char16_t(0xD800) + u".json";
    rows.push_back(
        {lone, PathMessage("Invalid characters in path", lone), PathMessage("Invalid characters in path", lone)});
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(U8(row.path));
        // The flag says whether the file must already exist: true is the check before reading,
        // false the check before writing.
        EXPECT_EQ(ErrorOf([&] { platform::CheckPath(row.path, true); }), row.read.empty() ? "no error" : row.read);
        EXPECT_EQ(ErrorOf([&] { platform::CheckPath(row.path, false); }), row.write.empty() ? "no error" : row.write);
        // Each row has a read error, so the expected text is compared directly, without the "no
        // error" substitution.
        EXPECT_EQ(ErrorOf([&] { json::ReadJSONFileText(row.path); }), row.read);
        // Rows that pass the write check are left out, because a real write would create
        // absent.json and upset the folder listing below.
        if (!row.write.empty()) {
            EXPECT_EQ(ErrorOf([&] { json::WriteJSONFileText(row.path, u"{}"); }), row.write);
        }
    }
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>({"sub"}));
}

// Loading and saving without a change writes the compact form in UTF-8 without a mark.
TEST(DocumentFiles, LoadAndSaveGiveTheCompactFormAsUtf8) {
    struct Row {
        std::string before, after;
    };
    const Row rows[] = {
        {"\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
        {"{\"t\":\"Caf\xC3\xA9\"}", "{\"t\":\"Caf\xC3\xA9\"}"},
        {Utf16(u"{\"t\":\"Caf\u00e9\", \"u\": \"x/y\"}", false), "{\"t\":\"Caf\xC3\xA9\",\"u\":\"x\\/y\"}"},
        {"{ \"n\" : 1E+05,\r\n \"s\":\"\\u001b\\u00e9\" }", "{\"n\":1E+05,\"s\":\"\\u001B\xC3\xA9\"}"},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.after);
        const fs::path file = folder.path() / "manifest.json";
        WriteBytes(file, row.before);
        const std::u16string path = file.u16string();
        const json::TJSONDocument document = json::ParseJSONValue(json::ReadJSONFileText(path));
        ASSERT_TRUE(document);
        json::WriteJSONFileText(path, json::ToString(*document.Root()));
        EXPECT_EQ(ReadBytes(file), row.after);
        // The one-pass pair gives the same bytes.
        WriteBytes(file, row.before);
        // The first write replaced the file, so its original bytes had to be put back before this
        // second route could be tested on the same input.
        const json::TJSONDocument loaded = json::LoadJSONFile(path);
        ASSERT_TRUE(loaded);
        json::SaveJSONFile(path, *loaded.Root());
        EXPECT_EQ(ReadBytes(file), row.after);
        // The folder must hold the one file and nothing else, so no temporary file survives a
        // save.
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>({"manifest.json"}));
    }
}

// Each text is shorter than the one before, 10 bytes, then 2, then none, so bytes left over from
// the old content would show up.
TEST(DocumentFiles, WritingCreatesAndReplacesWholeFiles) {
    TempFolder folder;
    const fs::path file = folder.path() / "new.json";
    json::WriteJSONFileText(file.u16string(), u"{\"a\":\"\u00e9\"}");
    EXPECT_EQ(ReadBytes(file), "{\"a\":\"\xC3\xA9\"}");
    json::WriteJSONFileText(file.u16string(), u"[]");
    EXPECT_EQ(ReadBytes(file), "[]");
    // The text is written without being parsed: an empty text is not JSON, yet it gives an empty
    // file.
    json::WriteJSONFileText(file.u16string(), u"");
    EXPECT_EQ(ReadBytes(file), "");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>({"new.json"}));
}

// The start of "Cannot create file" messages: the system's description follows, then the path.
void ExpectCreateError(const std::string& message, const fs::path& file) {
    const std::string start = "Cannot create file \"" + U8(file.u16string()) + "\". ";
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    const std::string end = U8(platform::PathSuffix(file.u16string()));
    // The system's description varies, so only the start and end are compared. Requiring a longer
    // message proves that some description stands between them, and it keeps the subtraction below
    // from wrapping around and making substr throw.
    ASSERT_GT(message.size(), start.size() + end.size()) << message;
    EXPECT_EQ(message.substr(message.size() - end.size()), end) << message;
}

TEST(DocumentFiles, ReadOnlyFileFailsAndStaysAsItWas) {
    TempFolder folder;
    const fs::path file = folder.path() / "locked.json";
    WriteBytes(file, "{\"old\":true}");
    // On POSIX, renaming a new file over an old one needs rights on the folder, not on the old
    // file. A writer that replaces files that way would succeed here unless it also respected the
    // file's own bits.
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ExpectCreateError(ErrorOf([&] { json::WriteJSONFileText(file.u16string(), u"{}"); }), file);
    EXPECT_EQ(ReadBytes(file), "{\"old\":true}");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>({"locked.json"}));
    // It still reads.
    EXPECT_EQ(json::ReadJSONFileText(file.u16string()), u"{\"old\":true}");
}

TEST(DocumentFiles, FolderAtThePathFails) {
    TempFolder folder;
    const fs::path target = folder.path() / "profile.json";
    fs::create_directory(target);
    // A folder passes the path check for writing, so this error comes from the later step that
    // creates the file.
    ExpectCreateError(ErrorOf([&] { json::WriteJSONFileText(target.u16string(), u"{}"); }), target);
    EXPECT_TRUE(fs::is_directory(target));
    // Neither the folder nor its contents may change: nothing may be written inside it or in its
    // place.
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>({"profile.json"}));
}

TEST(DocumentFiles, TextWithoutUtf8FormIsRefusedBeforeTheFileIsTouched) {
    TempFolder folder;
    const fs::path file = folder.path() / "a.json";
    WriteBytes(file, "[1]");
    const std::u16string lone = u"[\"" + std::u16string(1, char16_t(0xDC00)) + u"\"]";
    EXPECT_EQ("<error> " + ErrorOf([&] { json::WriteJSONFileText(file.u16string(), lone); }), kNoMapping);
    EXPECT_EQ(ReadBytes(file), "[1]");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>({"a.json"}));
}

#ifndef _WIN32

// The mask keeps the permission, set-ID and sticky bits and drops the file type that st_mode also
// carries. The check is an EXPECT because ASSERT can't be used in a function that returns a value;
// after a failed stat the zeroed struct gives 0.
mode_t ModeOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(DocumentFilesPosix, ReplacingKeepsPermissionBitsAndLinks) {
    TempFolder folder;
    const fs::path file = folder.path() / "a.json";
    // Under a umask of 022 a newly created file could not come out as 0664, so that mode shows
    // that the bits are carried over explicitly. Mode 0200 shows that the old file need not be
    // readable to be replaced.
    for (mode_t mode : {mode_t(0640), mode_t(0600), mode_t(0664), mode_t(0200)}) {
        WriteBytes(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        json::WriteJSONFileText(file.u16string(), u"{\"m\":1}");
        EXPECT_EQ(ModeOf(file), mode);
        // Mode 0200 would keep the test itself from reading the result, so the file is opened up
        // once its mode has been checked.
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        EXPECT_EQ(ReadBytes(file), "{\"m\":1}");
    }
    // Writing through a link replaces the file it points to and keeps the link.
    const fs::path link = folder.path() / "link.json";
    fs::create_symlink(file, link);
    json::WriteJSONFileText(link.u16string(), u"[\"via link\"]");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(file), "[\"via link\"]");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>({"a.json", "link.json"}));
}

// The disk refuses more bytes partway through the write: the old file must stay whole.
TEST(DocumentFilesPosix, FailedWriteLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    const fs::path file = folder.path() / "big.json";
    const std::string old = "{\"keep\":\"these exact bytes\"}";
    WriteBytes(file, old);
    // At 100004 bytes the text is far larger than the 4096-byte limit set below, so the write is
    // sure to hit it.
    const std::u16string text = u"[\"" + std::u16string(100000, u'x') + u"\"]";

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write call fails instead and the error can be reported.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The message is kept and checked only after the limit and the signal handler are back,
    // because both apply to the whole process, including a test report written to a file.
    const std::string error = ErrorOf([&] { json::WriteJSONFileText(file.u16string(), text); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>({"big.json"}));
    // And once the disk takes the bytes again, the same write goes through.
    json::WriteJSONFileText(file.u16string(), text);
    // The text is plain ASCII, so its UTF-8 size in bytes equals its count of UTF-16 units.
    EXPECT_EQ(ReadBytes(file).size(), text.size());
}

TEST(DocumentFilesPosix, UnreadableFileFailsToOpen) {
    TempFolder folder;
    const fs::path file = folder.path() / "secret.json";
    WriteBytes(file, "{}");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // Root reads any file: the read is made as nobody, for whom the folder is open and the file is not.
    ASSERT_EQ(::chmod(file.parent_path().c_str(), 0755), 0);
    // Declared after the folder, so it is destroyed first and is no longer in force when the
    // folder's destructor runs.
    test_support::AsNobody nobody;
    // An effective user of 0 at this point means the switch did not take place, so the read below
    // would succeed and prove nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permission bits don't stop root from reading, and this process cannot act as nobody";
    }
    const std::string message = ErrorOf([&] { json::ReadJSONFileText(file.u16string()); });
    EXPECT_EQ(message.rfind("Cannot open file \"" + file.string() + "\". ", 0), 0u) << message;
}

TEST(DocumentFilesPosix, RelativePathsAreShownInFull) {
    TempFolder folder;
    WriteBytes(folder.path() / "r.json", "x");
    // The file is made read-only so that a write which passes the path checks still fails, with a
    // message that shows the path.
    ASSERT_EQ(::chmod((folder.path() / "r.json").c_str(), 0444), 0);
    const fs::path cwd = fs::current_path();
    fs::current_path(folder.path());
    const std::string message = ErrorOf([&] { json::WriteJSONFileText(u"./sub/../r.json", u"{}"); });
    // The working directory belongs to the process, so it is put back before any check can end the
    // test.
    fs::current_path(cwd);
    // The folder check passes only for existing folders, so use one that exists.
    EXPECT_NE(message.find("The specified path was not found"), std::string::npos) << message;
    fs::create_directory(folder.path() / "sub");
    fs::current_path(folder.path());
    const std::string again = ErrorOf([&] { json::WriteJSONFileText(u"./sub/../r.json", u"{}"); });
    fs::current_path(cwd);
    EXPECT_EQ(again.rfind("Cannot create file \"" + (folder.path() / "r.json").string() + "\". ", 0), 0u) << again;
    EXPECT_EQ(ReadBytes(folder.path() / "r.json"), "x");
}

#endif

} // namespace
