#pragma once

#include <string>

namespace platform {

// Sends one line to the debugger output stream (OutputDebugStringW on Windows, stderr elsewhere).
void OutputDebugLine(const std::u16string& line);

} // namespace platform
