// The analysis's read-ahead: every file's bytes in the files' order, parsed exactly as loading the
// file on the spot gives it, and a file that cannot be read failing where the analysis takes it.

#include "core/analysis/file_read_ahead.h"
#include "platform/document_files.h"
#include "platform/error.h"
#include "profile_tree.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Compact(const json::TJSONDocument& document) {
    return document.Root() != nullptr ? json::ToUtf8(*document.Root()) : std::string("(none)");
}

std::string Compact(const std::string& bytes) {
    return Compact(json::ParseJSONBytes(bytes));
}

// Many more files than are read ahead, some of them no JSON.
TEST(FileReadAhead, GivesEveryFileInOrderAsLoadingItThereWould) {
    ProfileTree tree;
    std::vector<std::u16string> files;
    for (int i = 0; i < 40; ++i) {
        const QByteArray content =
            i % 7 == 3 ? QByteArray("not JSON") : QByteArray(R"({"n":)") + QByteArray::number(i) + "}";
        files.push_back(tree.Write(QStringLiteral("f%1.json").arg(i), content).toStdU16String());
    }
    FileReadAhead documents(files, 3);
    for (const std::u16string& file : files) {
        EXPECT_EQ(Compact(documents.Next()), Compact(json::LoadJSONFile(file)));
    }
    EXPECT_THROW(documents.Next(), std::logic_error);
}

TEST(FileReadAhead, AFileThatCannotBeReadFailsInItsTurn) {
    ProfileTree tree;
    const std::vector<std::u16string> files = {tree.Write("a.json", R"({"a":1})").toStdU16String(),
                                               tree.Path("missing.json").toStdU16String(),
                                               tree.Write("c.json", R"({"c":1})").toStdU16String()};
    std::u16string expected;
    try {
        json::LoadJSONFile(files[1]);
    } catch (const platform::Error& error) {
        expected = error.message();
    }
    ASSERT_FALSE(expected.empty());

    FileReadAhead documents(files);
    EXPECT_EQ(Compact(documents.Next()), R"({"a":1})");
    try {
        documents.Next();
        ADD_FAILURE() << "a missing file gave a document";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(), expected);
    }
}

// An analysis that stops early (an error in its own work, the window closing) leaves the reader
// waiting with documents unread: it must stop and let go of them.
TEST(FileReadAhead, StopsWhenLeftBeforeTheLastFile) {
    ProfileTree tree;
    std::vector<std::u16string> files;
    for (int i = 0; i < 50; ++i) {
        files.push_back(tree.Write(QStringLiteral("f%1.json").arg(i), R"({"n":1})").toStdU16String());
    }
    for (int taken = 0; taken < 3; ++taken) {
        FileReadAhead documents(files, 2);
        for (int i = 0; i < taken; ++i) {
            EXPECT_EQ(Compact(documents.Next()), R"({"n":1})");
        }
    }
}

} // namespace
