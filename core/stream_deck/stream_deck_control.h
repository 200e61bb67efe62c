#pragma once

#include "core/stream_deck/stream_deck_app_seam.h"
#include "core/stream_deck/stream_deck_session.h"

#include <QString>
#include <functional>
#include <memory>

class Dialogs;
class WorkHooks;

// The Stream Deck application met running: asks the user, asks the application to quit the way it
// offers, waits for it, and offers to start it again once no command runs and no cut-off run waits
// (what was asked and when the offer is due: StreamDeckSession). It never ends it by force. The
// window owns one and binds a timer to the watch for a quit that outlasted its wait.
class StreamDeckControl {
public:
    StreamDeckControl(std::unique_ptr<StreamDeckApp> app, Dialogs& dialogs, WorkHooks& hooks);

    // Whether a process of it runs now; noted in the session.
    bool Runs();

    // Where it is met running, the user may let Quorvel ask it to quit; `situation` is what is said
    // about it there, `howToGoOn` what to do once it is quit by hand. True once no process of it
    // runs: at once when none did, or after it quit on request within the wait. Every other way has
    // been told to the user.
    bool QuitAgreed(const QString& situation, const QString& howToGoOn);

    // Replace and Restore change nothing while it runs, since it writes its profiles from memory
    // when it quits: QuitAgreed with the words of a command, which they name to press again.
    bool QuitForCommand(const QString& command);

    // Once it has quit on Quorvel's request (within the wait or later) and no command runs, and
    // when the window closes: offers to start it again (its program as the running process named
    // it, else where it is installed), unless a cut-off run waits in the backups folder of
    // `profileFolder`.
    void OfferRestart(bool windowCloses, bool commandRuns, const QString& profileFolder);

    // A request to quit outlasted its wait: `startWatch` is called, and the caller then calls
    // WatchQuit every little while until it gives false.
    void OnQuitOutlastedWait(std::function<void()> startWatch) { startWatch_ = std::move(startWatch); }
    // One look of that watch; the restart is offered once it has quit. True to look again.
    bool WatchQuit(bool commandRuns, const QString& profileFolder);

    // Quit at start-up, it is offered back when the window closes, not after the first command.
    void OfferOnlyAtClose() { session_.OfferOnlyAtClose(); }
    // How long the wait for it to quit lasts; tests shorten it.
    void SetQuitTimeout(int milliseconds) { quitTimeoutMs_ = milliseconds; }

private:
    std::unique_ptr<StreamDeckApp> app_;
    Dialogs& dialogs_;
    WorkHooks& hooks_;
    StreamDeckSession session_;
    std::function<void()> startWatch_;
    int quitTimeoutMs_ = 30000;
};
