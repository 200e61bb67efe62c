// The program as users start it, for the test that drives it through the accessibility bus: it
// looks for the Stream Deck application under the name of the test's own stand-in
// (QUORVEL_STREAM_DECK_EXE), so that nothing else running on the machine changes what it does.
#include "core/stream_deck/stream_deck_process.h"
#include "ui/program.h"

#include <QString>
#include <cstdio>

int main(int argc, char* argv[]) {
    const QString standIn = qEnvironmentVariable("QUORVEL_STREAM_DECK_EXE");
    if (standIn.isEmpty()) {
        std::fputs("quorvel_on_bus: QUORVEL_STREAM_DECK_EXE names no stand-in\n", stderr);
        return 2;
    }
    WatchStreamDeckUnderName(standIn);
    return RunQuorvel(argc, argv);
}
