#pragma once

#include "core/work_hooks.h"

#include <QStringList>
#include <functional>
#include <utility>

// Hooks that keep what the work asked of them: the lines in order, and the pumps.
class RecordingHooks : public WorkHooks {
public:
    explicit RecordingHooks(bool verbose = false) : verbose_(verbose) {}

    void ProcessPendingEvents() override {
        ++pumps;
        if (action && !lines.isEmpty() && lines.back().endsWith(afterLine)) {
            std::exchange(action, nullptr)();
        }
    }
    bool VerboseLogging() const override { return verbose_; }
    void Logme(const QString& MyMessage) override { lines << MyMessage; }

    int pumps = 0;
    QStringList lines;
    // Runs once at the pump that follows a line ending with `afterLine`: "Processing FILE" is logged
    // just before that file is changed, so this is where another program (or a full disk) strikes.
    QString afterLine;
    std::function<void()> action;

private:
    bool verbose_;
};
