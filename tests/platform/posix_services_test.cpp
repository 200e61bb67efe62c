/*
 * Checks, on POSIX builds, the bytes OutputDebugLine writes to standard error and the values
 * GetEnvironmentVariable reads, both converted between UTF-16 and UTF-8.
 */
#include "platform/debug_output.h"
#include "platform/environment.h"

#include <gtest/gtest.h>

// Windows sends these to the debugger and its own environment block; its cases live with its code.
#ifndef _WIN32

#include "temp_folder.h"
#include "test_files.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(DebugOutput, EachMessageIsOneUtf8LineOnStandardError) {
    test_support::TempFolder temp;
    const auto capture = temp.path() / "stderr.txt";
    // Flushed before the descriptor is swapped, or text still buffered in stderr could land in the
    // capture file.
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    platform::OutputDebugLine(u"307042        Found stream deck profile: \u00dcbung \U0001F600");
    // The CR and the LF each become a space, hence the two spaces before "[/x]", and the message
    // stays one line.
    platform::OutputDebugLine(u"The specified path was not found\r\n[/x]");
    platform::OutputDebugLine(u"");
    // Put back before the comparison, so that a failure's message reaches the real standard error.
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    EXPECT_EQ(test_support::ReadBytes(capture), "307042        Found stream deck profile: \xc3\x9c"
                                                "bung \xf0\x9f\x98\x80\n"
                                                "The specified path was not found  [/x]\n"
                                                "\n");
}

TEST(Environment, ValueComesBackAsUtf16) {
    setenv("QUORVEL_TEST_USER", "J\xc3\xb6rg", 1);
    EXPECT_EQ(platform::GetEnvironmentVariable(u"QUORVEL_TEST_USER"), u"J\u00f6rg");
    unsetenv("QUORVEL_TEST_USER");
    // An unset variable reads as empty text.
    EXPECT_EQ(platform::GetEnvironmentVariable(u"QUORVEL_TEST_USER"), u"");
    EXPECT_EQ(platform::GetEnvironmentVariable(u""), u"");
}

} // namespace

#endif
