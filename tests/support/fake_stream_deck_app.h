#pragma once

#include "core/stream_deck/stream_deck_app_seam.h"
#include "platform/error.h"

#include <QStringList>
#include <functional>
#include <memory>

// The Stream Deck application as the window tests script it: whether it runs, how it answers a
// request to quit, and what was asked of it. The test keeps the state; the window owns the fake.
class FakeStreamDeckApp : public StreamDeckApp {
public:
    struct State {
        bool running = false;
        QString executable = QStringLiteral("/opt/Elgato/StreamDeck.exe"); // what the process list names
        enum class Reply { quits, ignores } reply = Reply::quits;
        bool requestFails = false;
        bool startFails = false;
        QString installed; // where it is installed, for a start when no process named it
        QStringList quitRequests;
        QStringList started;
        std::function<void()> onStart; // runs as a start is asked for, to see what the window was doing
    };

    explicit FakeStreamDeckApp(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::vector<platform::AppProcess> Running() override {
        if (!state_->running) {
            return {};
        }
        return {{4242, state_->executable.toStdU16String()}};
    }
    void AskToQuit(const platform::AppProcess& process) override {
        if (state_->requestFails) {
            throw platform::Error(u"the request could not be made");
        }
        state_->quitRequests << QString::fromStdU16String(process.executable);
        if (state_->reply == State::Reply::quits) {
            state_->running = false;
        }
    }
    void Start(const QString& executable) override {
        if (state_->startFails) {
            throw platform::Error(u"no such program");
        }
        if (state_->onStart) {
            state_->onStart();
        }
        state_->started << executable;
        state_->running = true;
    }
    QString InstalledExecutable() override { return state_->installed; }

private:
    std::shared_ptr<State> state_;
};
