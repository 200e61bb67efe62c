#include "core/stream_deck_process.h"

#include "core/locations.h"
#include "core/paths.h"
#include "platform/process_lookup.h"

namespace {

QString& WatchedName() {
    static QString name = locations::StreamDeckExeName();
    return name;
}

} // namespace

bool StreamDeckIsRunning() {
    return platform::FindProcessByExeName(ToPlatformPath(WatchedName()));
}

QString WatchedStreamDeckExeName() {
    return WatchedName();
}

void WatchStreamDeckUnderName(const QString& exeName) {
    WatchedName() = exeName;
}
