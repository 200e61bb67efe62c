#pragma once

namespace platform {

// The delimiter that joins a folder and a name, on every path the program builds.
#ifdef _WIN32
inline constexpr char16_t kPathDelim = u'\\';
#else
inline constexpr char16_t kPathDelim = u'/';
#endif

} // namespace platform
