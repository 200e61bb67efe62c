/*
 * Hands the line to the system's debug output, adding no line break.
 */
#include "platform/debug_output.h"

#include <windows.h>

#include "platform/system_text.h"

namespace platform {

void OutputDebugLine(const std::u16string& line) {
    OutputDebugStringW(ToWide(line).c_str());
}

} // namespace platform
