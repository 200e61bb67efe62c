/*
 * Follows one quit and restart through three states: QuitRequested arms it, Seen moves it on, and
 * RestartNow decides from where it stands.
 */
#include "core/stream_deck/stream_deck_session.h"

void StreamDeckSession::QuitRequested(const QString& executable) {
    state_ = State::quitRequested;
    // An empty name keeps the program learned from an earlier request.
    if (!executable.isEmpty()) {
        executable_ = executable;
    }
}

void StreamDeckSession::Seen(bool running) {
    if (state_ == State::quitRequested && !running) {
        state_ = State::quitByUs;
        offerDue_ = true;
    } else if (state_ == State::quitByUs && running) {
        state_ = State::untouched;
        offerDue_ = false;
    }
}

StreamDeckSession::Restart StreamDeckSession::RestartNow(bool windowCloses, bool commandRuns, bool runRecordWaits) {
    if (state_ != State::quitByUs || commandRuns || runRecordWaits || (!windowCloses && !offerDue_)) {
        return Restart::none;
    }
    // Spent before the answer is known: after a No, only a closing window gets past the check
    // above.
    offerDue_ = false;
    if (always_) {
        return *always_ ? Restart::start : Restart::none;
    }
    return Restart::ask;
}

void StreamDeckSession::Answered(bool yes, bool always) {
    if (always) {
        always_ = yes;
    }
}
