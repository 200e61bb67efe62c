#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The files that a write or a copy cut off at any instant leaves behind, by name, so that recovery
// can remove them and nothing else.

// A whole-file write keeps its new bytes under PREFIX PID "-" N ".tmp" beside the file until they
// take the file's place.
#ifdef _WIN32
inline constexpr std::u16string_view kWriteLeftoverPrefix = u"~qv-";
#else
inline constexpr std::u16string_view kWriteLeftoverPrefix = u".qv-";
#endif
bool IsWriteLeftover(std::u16string_view name);
// The id of the process whose write left this name; nothing for a name no write leaves.
std::optional<std::uint64_t> WriterOfLeftover(std::u16string_view name);

// A folder copy keeps each file's bytes under PREFIX and six characters until they take the file's
// name (POSIX; Windows copies straight to the name, so the name never occurs there).
inline constexpr std::u16string_view kCopyLeftoverPrefix = u".quorvel-copy-";
bool IsCopyLeftover(std::u16string_view name);

} // namespace platform
