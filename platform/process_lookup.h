#pragma once

#include <string>

namespace platform {

// True when a running process's executable has this bare file name, compared ignoring case by
// the user's locale. A process list that cannot be read gives false.
bool FindProcessByExeName(const std::u16string& exeName);

} // namespace platform
