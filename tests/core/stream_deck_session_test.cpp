// When the window may offer to start the Stream Deck application again: only after Quorvel's own
// request made it quit, never while a command runs or a cut-off run waits, once after the quit and
// again at each close, and as "Always" answered.

#include "core/stream_deck/stream_deck_session.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Restart = StreamDeckSession::Restart;

// One thing that happens to the session; `offer` steps check what RestartNow gives.
struct Step {
    enum Kind { request, running, quit, startUp, offer, answer, started } kind;
    bool windowCloses = false;
    bool commandRuns = false;
    bool recordWaits = false;
    Restart expected = Restart::none;
    bool yes = false;
    bool always = false;
};

Step Request() {
    return {Step::request};
}
Step StillRunning() {
    return {Step::running};
}
Step Quit() {
    return {Step::quit};
}
Step StartUp() {
    return {Step::startUp};
}
Step Offer(Restart expected, bool windowCloses = false, bool commandRuns = false, bool recordWaits = false) {
    return {Step::offer, windowCloses, commandRuns, recordWaits, expected};
}
Step AtClose(Restart expected) {
    return Offer(expected, true);
}
Step Answer(bool yes, bool always) {
    return {Step::answer, false, false, false, Restart::none, yes, always};
}
Step Started() {
    return {Step::started};
}

struct Case {
    std::string name;
    std::vector<Step> steps;
};

// Named in the test's name; its steps are not worth printing.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class StreamDeckSessionTest : public testing::TestWithParam<Case> {};

TEST_P(StreamDeckSessionTest, OffersTheRestartOnlyWhenItIsSafe) {
    StreamDeckSession session;
    int stepIndex = 0;
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::request:
            session.QuitRequested(QStringLiteral("/opt/StreamDeck"));
            break;
        case Step::running:
            session.Seen(true);
            break;
        case Step::quit:
            session.Seen(false);
            break;
        case Step::startUp:
            session.OfferOnlyAtClose();
            break;
        case Step::answer:
            session.Answered(step.yes, step.always);
            break;
        case Step::started:
            session.Started();
            break;
        case Step::offer:
            EXPECT_EQ(session.RestartNow(step.windowCloses, step.commandRuns, step.recordWaits), step.expected)
                << "step " << stepIndex;
            break;
        }
        ++stepIndex;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamDeckSessionTest,
    testing::Values(
        Case{"NeverAskedToQuit", {StillRunning(), Quit(), Offer(Restart::none), AtClose(Restart::none)}},
        Case{"OfferedOnceAfterTheQuitThenAtClose",
             {Request(), Quit(), Offer(Restart::ask), Offer(Restart::none), AtClose(Restart::ask), Answer(false, false),
              AtClose(Restart::ask)}},
        // The close of the window during a run, and the end of a command that left a record.
        Case{"NotWhileACommandRunsOrARecordWaits",
             {Request(), Quit(), Offer(Restart::none, false, true), Offer(Restart::none, true, true),
              Offer(Restart::none, false, false, true), Offer(Restart::none, true, false, true), Offer(Restart::ask)}},
        // The request was sent but the wait ended first: nothing until it is seen gone.
        Case{"AQuitSeenAfterTheWait",
             {Request(), StillRunning(), Offer(Restart::none), AtClose(Restart::none), StillRunning(), Quit(),
              Offer(Restart::ask)}},
        Case{"StartedMeanwhileByTheUser",
             {Request(), Quit(), StillRunning(), Offer(Restart::none), AtClose(Restart::none)}},
        Case{"StartUpWaitsForTheClose", {Request(), Quit(), StartUp(), Offer(Restart::none), AtClose(Restart::ask)}},
        Case{"AlwaysYesStartsWithoutAsking",
             {Request(), Quit(), Offer(Restart::ask), Answer(true, true), Started(), Request(), Quit(),
              Offer(Restart::start)}},
        Case{"AlwaysNoNeverOffersAgain",
             {Request(), Quit(), Offer(Restart::ask), Answer(false, true), AtClose(Restart::none), Request(), Quit(),
              Offer(Restart::none), AtClose(Restart::none)}},
        Case{"AStartEndsTheOffers",
             {Request(), Quit(), Offer(Restart::ask), Answer(true, false), Started(), AtClose(Restart::none)}}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

} // namespace
