#pragma once

#include <QString>

// What long work asks of the window while it runs: the tree walks and the commands report through
// these, so they can run, and be tested, without one.
class WorkHooks {
public:
    virtual ~WorkHooks() = default;

    // Lets the window repaint and other handlers run; called at the fixed points of each workflow.
    virtual void ProcessPendingEvents() = 0;

    // True when a verbose line would be shown (both logging switches on), so that nobody builds
    // a line that is thrown away.
    virtual bool VerboseLogging() const = 0;

    // True while log lines are kept (Logme drops them otherwise), so that long work builds none that
    // nobody sees.
    virtual bool Logging() const { return true; }

    // One line of the activity log.
    virtual void Logme(const QString& MyMessage) = 0;

    // How far the work is: `done` of `total` files, `what` naming the step ("Replacing", ...); a total
    // of 0 when it cannot be counted. Shown whether logging is on or off; nothing by default.
    virtual void Progress(const QString& what, qsizetype done, qsizetype total) {
        Q_UNUSED(what);
        Q_UNUSED(done);
        Q_UNUSED(total);
    }

    // The before and after views: the last object file of a Replace as it was read, and as it is
    // written. Nothing by default.
    virtual void ShowBefore(const QString& json) { Q_UNUSED(json); }
    virtual void ShowAfter(const QString& json) { Q_UNUSED(json); }

    // Work that holds the window a while (putting back a cut-off run) lets the user see the window
    // it belongs to: shown, when it is not yet. Nothing by default.
    virtual void RevealWindow() {}
};
