#pragma once

#include "core/backup/backups_lock_registry.h"
#include "core/command_seams.h"
#include "core/stream_deck/stream_deck_control.h"
#include "fake_stream_deck_app.h"
#include "fixed_clock.h"
#include "recording_hooks.h"
#include "test_dialogs.h"

#include <memory>
#include <ostream>

// Texts in a failed check read as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Hooks that also keep what the before and after views were given, and how often the window was
// asked to show itself.
class ViewRecordingHooks : public RecordingHooks {
public:
    void ShowBefore(const QString& json) override { before = json; }
    void ShowAfter(const QString& json) override { after = json; }
    void RevealWindow() override { ++reveals; }

    QString before;
    QString after;
    int reveals = 0;
};

// What a window gives the commands, made of fakes: scripted dialogs, recording hooks, a fixed
// clock, a backups lock registry of its own (one window) and a Stream Deck application that the
// test scripts (not running unless the test says so).
struct FakeSeams {
    TestDialogs dialogs;
    ViewRecordingHooks hooks;
    FixedClock clock;
    BackupsLocks locks;
    std::shared_ptr<FakeStreamDeckApp::State> app = std::make_shared<FakeStreamDeckApp::State>();
    StreamDeckControl streamDeck{std::make_unique<FakeStreamDeckApp>(app), dialogs, hooks};
    CommandSeams seams{dialogs, hooks, clock, locks, streamDeck};
};
