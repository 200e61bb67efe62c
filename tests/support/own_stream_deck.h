#pragma once

#include "core/stream_deck/stream_deck_process.h"

#include <QCoreApplication>
#include <QString>

namespace test_support {

// Every test program looks for a Stream Deck application of its own, under a name that holds its
// process id: a stand-in of another test running at the same time, or the real application running
// under Wine on a developer's machine, cannot make its commands refuse.
inline const bool kOwnStreamDeckName = [] {
    WatchStreamDeckUnderName(QStringLiteral("StreamDeck-test-%1.exe").arg(QCoreApplication::applicationPid()));
    return true;
}();

} // namespace test_support
