#pragma once

#include <QString>
#include <optional>

// What Quorvel knows of the Stream Deck application from one command to the next: whether it asked
// the application to quit, whether it has quit since, its program, and the user's "Always" answer
// to starting it again. The window looks at the processes and asks the questions; this decides
// when the restart may be offered: never while a command runs (it would write its profiles from
// memory over the run) nor while a cut-off run waits to be put back.
class StreamDeckSession {
public:
    // The request to quit went out to the application, whose program is `executable` (empty when
    // nobody named it).
    void QuitRequested(const QString& executable);
    // What a look at its processes found. After a request, none running means it has quit on it
    // (within the wait or later), and the offer to start it again is due. Running again after it
    // quit on our request: the user or its login entry started it, and nothing is due.
    void Seen(bool running);
    // The request went out and it has not been seen to quit yet.
    bool QuitPending() const { return state_ == State::quitRequested; }
    // Nothing was asked of the application since it was last started: no offer can be due.
    bool Untouched() const { return state_ == State::untouched; }
    // At start-up the user came to work with Quorvel: the offer waits for the window to close.
    void OfferOnlyAtClose() { offerDue_ = false; }

    enum class Restart { none, ask, start };
    // What to do now about starting it again: ask, start it ("Always" Yes), or nothing. Due once
    // after it quit, and at every close while it stays quit, unless "Always" No was answered.
    Restart RestartNow(bool windowCloses, bool commandRuns, bool runRecordWaits);
    // The user's answer to the question; "Always" gives the same answer from then on.
    void Answered(bool yes, bool always);
    // It was started again, or a start was tried: nothing is offered any more.
    void Started() { state_ = State::untouched; }
    // Its program as the process named it, or empty.
    const QString& Executable() const { return executable_; }

private:
    enum class State { untouched, quitRequested, quitByUs };
    State state_ = State::untouched;
    QString executable_;
    bool offerDue_ = false;
    std::optional<bool> always_;
};
