#include "platform/leftovers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

std::u16string Write(std::u16string_view rest) {
    return std::u16string(platform::kWriteLeftoverPrefix) + std::u16string(rest);
}

std::u16string Copy(std::u16string_view rest) {
    return std::u16string(platform::kCopyLeftoverPrefix) + std::u16string(rest);
}

} // namespace

// Recovery removes exactly the names a cut-off write or copy leaves: a profile's own files that
// merely look alike stay.
TEST(Leftovers, OnlyTheNamesACutOffWriteOrCopyLeaves) {
    constexpr std::nullopt_t none = std::nullopt;
    // One row a line.
    // clang-format off
    struct Row {
        std::u16string name;
        std::optional<std::uint64_t> writer; // the process a write leftover names
        bool copy;
    } rows[] = {
        {Write(u"12-0.tmp"), 12, false},
        {Write(u"4294967295-123456.tmp"), 4294967295, false},
        {Write(u"12-.tmp"), none, false},
        {Write(u"-3.tmp"), none, false},
        {Write(u"12-3.tmp.json"), none, false},
        {Write(u"12-3.TMP"), none, false},
        {Write(u"x2-3.tmp"), none, false},
        {Write(u"123456789012345678901-3.tmp"), none, false},
        {u"qv-12-3.tmp", none, false},
        {u"manifest.json", none, false},
        {Copy(u"a1B2c3"), none, true},
        {Copy(u"a1B2c"), none, false},
        {Copy(u"a1B2c3d"), none, false},
        {u"quorvel-copy-a1B2c3", none, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        const std::string shown(row.name.begin(), row.name.end());
        EXPECT_EQ(platform::WriterOfLeftover(row.name), row.writer) << shown;
        EXPECT_EQ(platform::IsWriteLeftover(row.name), row.writer.has_value()) << shown;
        EXPECT_EQ(platform::IsCopyLeftover(row.name), row.copy) << shown;
    }
}
