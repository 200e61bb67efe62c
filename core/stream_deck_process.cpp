#include "core/stream_deck_process.h"

#include "core/locations.h"
#include "platform/process_lookup.h"

bool StreamDeckIsRunning() {
    return platform::FindProcessByExeName(locations::StreamDeckExeName().toStdU16String());
}
