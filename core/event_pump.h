#pragma once

#include <QElapsedTimer>

// Processing of pending window events at the points where a workflow lets other handlers run,
// injectable so that tests can act at exactly those points.
class EventPump {
public:
    virtual ~EventPump() = default;
    // The window's events are processed at most every few milliseconds: often enough for it to
    // repaint and answer at a screen's pace, while a walk that reaches this point per pair does not
    // pay a round of the event loop each time.
    virtual void ProcessEvents();

private:
    QElapsedTimer sinceLast_;
};
