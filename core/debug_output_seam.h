#pragma once

#include <QString>

// Where each log line goes besides the window: the operating system's debugger output stream,
// injectable so that tests read exactly what was sent and in which order.
class DebugOutput {
public:
    virtual ~DebugOutput() = default;
    virtual void Send(const QString& line);
};
