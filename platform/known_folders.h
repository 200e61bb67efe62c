#pragma once

#ifdef _WIN32

#include <optional>
#include <string>

namespace platform {

// The current user's roaming application data folder as Windows itself places it
// (SHGetKnownFolderPath, FOLDERID_RoamingAppData), which follows renamed and domain accounts,
// profiles on other drives and redirected folders; nothing when Windows cannot say.
std::optional<std::u16string> RoamingAppDataFolder();

} // namespace platform

#endif
