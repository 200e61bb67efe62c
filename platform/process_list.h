#pragma once

// The process list that the lookups of process_lookup.h and stream_deck_app.h read, each system's
// own (posix/ or win32/process_lookup.cpp); not part of the layer's interface.

#include "platform/stream_deck_app.h"

#include <string>
#include <vector>

namespace platform::detail {

// The running processes whose executable has this bare file name, in the order the system lists them;
// only the first when `firstOnly`. None for an empty name.
std::vector<AppProcess> ProcessesNamed(const std::u16string& exeName, bool firstOnly);

} // namespace platform::detail
