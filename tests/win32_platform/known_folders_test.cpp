// The roaming application data folder as Windows reports it: where %AppData% points, and wherever
// a folder redirection moves it, whatever USERNAME says.
#include <gtest/gtest.h>

#include "win32_files.h"

#include "platform/known_folders.h"
#include "platform/system_text.h"

#include <optional>
#include <string>

namespace {

// Relative to HKEY_CURRENT_USER; its AppData value is what the redirection test changes and puts
// back.
const wchar_t* const kShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    // On success the length leaves out the terminator. A missing variable gives 0 and a value too
    // long for the buffer gives the size needed, at least 1024, so both come back as an empty
    // string.
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

TEST(RoamingAppDataFolder, IsWhereAppDataPointsNotBuiltFromUsername) {
    const std::wstring appData = Environment(L"APPDATA");
    ASSERT_FALSE(appData.empty());
    const std::wstring user = Environment(L"USERNAME");
    ASSERT_TRUE(SetEnvironmentVariableW(L"USERNAME", L"NotTheWineUser"));
    const std::optional<std::u16string> folder = platform::RoamingAppDataFolder();
    // Restored before the assertions, so a failure cannot leave the false name to later tests in
    // this process.
    SetEnvironmentVariableW(L"USERNAME", user.c_str());
    ASSERT_TRUE(folder);
    EXPECT_EQ(W(*folder), appData);
}

TEST(RoamingAppDataFolder, FollowsAFolderRedirection) {
    wchar_t saved[1024];
    DWORD size = sizeof saved;
    // RRF_NOEXPAND reads the raw text, so a reference such as %USERPROFILE% is put back as it was
    // and not as its expanded path.
    const bool wasSet =
        RegGetValueW(HKEY_CURRENT_USER, kShellFolders, L"AppData", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, saved, &size) == ERROR_SUCCESS;
    const std::wstring redirected = L"D:\\Roaming profiles\\Zoë\\AppData";
    // The size is in bytes and includes the terminating null, hence the added 1.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"AppData", REG_EXPAND_SZ, redirected.c_str(),
                              static_cast<DWORD>((redirected.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    const std::optional<std::u16string> folder = platform::RoamingAppDataFolder();
    // The user's real setting is put back before the result is checked; a value that did not exist
    // is deleted again.
    if (wasSet) {
        RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"AppData", REG_EXPAND_SZ, saved, size);
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"AppData");
    }
    ASSERT_TRUE(folder);
    EXPECT_EQ(W(*folder), redirected);
}

} // namespace
