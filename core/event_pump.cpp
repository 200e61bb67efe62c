#include "core/event_pump.h"

#include <QCoreApplication>

void EventPump::ProcessEvents() {
    QCoreApplication::processEvents();
}
