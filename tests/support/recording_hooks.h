#pragma once

#include "core/work_hooks.h"

#include <QStringList>

// Hooks that keep what the work asked of them: the lines in order, and the pumps.
class RecordingHooks : public WorkHooks {
public:
    explicit RecordingHooks(bool verbose = false) : verbose_(verbose) {}

    void ProcessPendingEvents() override { ++pumps; }
    bool VerboseLogging() const override { return verbose_; }
    void Logme(const QString& MyMessage) override { lines << MyMessage; }

    int pumps = 0;
    QStringList lines;

private:
    bool verbose_;
};
