/*
 * Keeps one process-wide observer, created on first use, and hands it each noted step; while it is
 * empty, steps are dropped.
 */
#include "platform/durability.h"

#include <utility>

namespace platform {

namespace {

DiskStepObserver& Observer() {
    static DiskStepObserver observer;
    return observer;
}

} // namespace

void SetDiskStepObserver(DiskStepObserver observer) {
    Observer() = std::move(observer);
}

void NoteDiskStep(DiskStep step, const std::u16string& path) {
    if (Observer()) {
        Observer()(step, path);
    }
}

} // namespace platform
