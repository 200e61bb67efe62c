/*
 * Keeps one executable name for the whole process, filled from locations at first use and
 * replaceable afterwards.
 */
#include "core/stream_deck/stream_deck_process.h"

#include "core/locations.h"

namespace {

QString& WatchedName() {
    static QString name = locations::StreamDeckExeName();
    return name;
}

} // namespace

QString WatchedStreamDeckExeName() {
    return WatchedName();
}

void WatchStreamDeckUnderName(const QString& exeName) {
    WatchedName() = exeName;
}
