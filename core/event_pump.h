#pragma once

// Processing of pending window events at the points where a workflow lets other handlers run,
// injectable so that tests can act at exactly those points.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessEvents();
};
