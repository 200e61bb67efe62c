#include "core/stream_deck_process.h"

#include "core/locations.h"
#include "core/paths.h"
#include "platform/process_lookup.h"

bool StreamDeckIsRunning() {
    return platform::FindProcessByExeName(ToPlatformPath(locations::StreamDeckExeName()));
}
