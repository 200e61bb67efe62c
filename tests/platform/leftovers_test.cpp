#include "platform/leftovers.h"

#include <gtest/gtest.h>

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
    struct Row {
        std::u16string name;
        bool write;
        bool copy;
    } rows[] = {
        {Write(u"12-0.tmp"), true, false},       {Write(u"4294967295-123456.tmp"), true, false},
        {Write(u"12-.tmp"), false, false},       {Write(u"-3.tmp"), false, false},
        {Write(u"12-3.tmp.json"), false, false}, {Write(u"12-3.TMP"), false, false},
        {Write(u"x2-3.tmp"), false, false},      {u"qv-12-3.tmp", false, false},
        {u"manifest.json", false, false},        {Copy(u"a1B2c3"), false, true},
        {Copy(u"a1B2c"), false, false},          {Copy(u"a1B2c3d"), false, false},
        {u"quorvel-copy-a1B2c3", false, false},
    };
    for (const Row& row : rows) {
        const std::string shown(row.name.begin(), row.name.end());
        EXPECT_EQ(platform::IsWriteLeftover(row.name), row.write) << shown;
        EXPECT_EQ(platform::IsCopyLeftover(row.name), row.copy) << shown;
    }
}
