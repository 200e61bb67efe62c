#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/known_folders.h"

#include "platform/system_text.h"

namespace platform {

std::optional<std::u16string> RoamingAppDataFolder() {
    PWSTR path = nullptr;
    // KF_FLAG_DONT_VERIFY: a folder that does not exist yet is still the place; nothing is created.
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::u16string> folder;
    if (SUCCEEDED(result) && path != nullptr && path[0] != L'\0') {
        folder = FromWide(path);
    }
    CoTaskMemFree(path); // also owed after a failure
    return folder;
}

} // namespace platform
