/*
 * Runs pending Qt events, skipping calls within 8 ms of the last finished round.
 */
#include "core/event_pump.h"

#include <QCoreApplication>

namespace {

constexpr qint64 kIntervalMs = 8;

} // namespace

void EventPump::ProcessEvents() {
    if (sinceLast_.isValid() && sinceLast_.elapsed() < kIntervalMs) {
        return;
    }
    QCoreApplication::processEvents();
    sinceLast_.start();
}
