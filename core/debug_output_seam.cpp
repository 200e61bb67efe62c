/*
 * Sends each log line, as UTF-16, to the platform's debug output.
 */
#include "core/debug_output_seam.h"

#include "platform/debug_output.h"

void DebugOutput::Send(const QString& line) {
    platform::OutputDebugLine(line.toStdU16String());
}
