// Environment variables, read through the wide-character API.
#include <gtest/gtest.h>

#include "win32_files.h" // windows.h first: its GetEnvironmentVariable macro must not rename ours
#undef GetEnvironmentVariable

#include "platform/environment.h"
#include "platform/system_text.h"

namespace {

TEST(GetEnvironmentVariable, GivesTheWholeValueOrNothing) {
    const std::u16string name = u"QUORVEL_TEST_VARIABLE";
    const std::u16string values[] = {u"dov", u"Zoë Ø", std::u16string(5000, u'x')};
    for (const std::u16string& value : values) {
        ASSERT_TRUE(SetEnvironmentVariableW(W(name).c_str(), W(value).c_str()));
        EXPECT_EQ(platform::ToUtf8(platform::GetEnvironmentVariable(name)), platform::ToUtf8(value));
    }
    ASSERT_TRUE(SetEnvironmentVariableW(W(name).c_str(), nullptr));
    EXPECT_EQ(platform::GetEnvironmentVariable(name), u"");
}

} // namespace
