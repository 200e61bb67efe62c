#pragma once

#include "platform/stream_deck_app.h"

#include <QString>
#include <vector>

// The Stream Deck application as the window meets it: whether it runs, asking it to quit the way it
// offers, and starting it again. There is deliberately no way to end it by force: it writes its
// profiles when it quits, and an application killed mid-write loses them. Tests put a fake in its
// place.
class StreamDeckApp {
public:
    virtual ~StreamDeckApp() = default;
    // Its running processes, each with its executable where the system tells.
    virtual std::vector<platform::AppProcess> Running() = 0;
    // Asks it to save and quit; returns at once. Raises platform::Error when the request cannot be made.
    virtual void AskToQuit(const platform::AppProcess& process) = 0;
    // Starts it in the background, as its login entry does. Raises platform::Error when it cannot be
    // started.
    virtual void Start(const QString& executable) = 0;
    // Where it is installed, for a start when no running process told; empty when unknown.
    virtual QString InstalledExecutable() = 0;
};

// The system's: the processes under the watched name (WatchedStreamDeckExeName).
class SystemStreamDeckApp : public StreamDeckApp {
public:
    std::vector<platform::AppProcess> Running() override;
    void AskToQuit(const platform::AppProcess& process) override;
    void Start(const QString& executable) override;
    QString InstalledExecutable() override;
};
