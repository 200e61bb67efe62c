#pragma once

#include <cstdint>
#include <string>

namespace platform {

// True when a running process's executable has this bare file name, compared ignoring case by
// the user's locale. A process list that cannot be read gives false.
bool FindProcessByExeName(const std::u16string& exeName);

// False only when no process has this id: the process has ended. One that runs under another user
// counts as running.
bool ProcessExists(std::uint64_t id);

} // namespace platform
