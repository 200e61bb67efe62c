// The Stream Deck application met running, without a window: the question, the request to quit and
// its wait, the watch for a quit that outlasted it, and the offer to start it again.

#include "backups_folder.h"
#include "core/profile_paths.h"
#include "core/recovery/run_record.h"
#include "core/stream_deck/stream_deck_control.h"
#include "core/stream_deck/stream_deck_texts.h"
#include "fake_seams.h"
#include "profile_tree.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString kSituation = QStringLiteral("Replace changes the profiles.");
const QString kHowToGoOn = QStringLiteral("Then press \"Replace\" again.");

class StreamDeckControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(profiles()));
        fake_.app->running = true;
        fake_.streamDeck.OnQuitOutlastedWait([this] { ++watchesStarted_; });
    }
    QString profiles() const { return tree_.Path("ProfilesV2"); }
    std::vector<TestDialogs::Shown::Kind> Kinds() const {
        std::vector<TestDialogs::Shown::Kind> kinds;
        for (const auto& shown : fake_.dialogs.shown) {
            kinds.push_back(shown.kind);
        }
        return kinds;
    }

    ProfileTree tree_;
    FakeSeams fake_;
    int watchesStarted_ = 0;
};

using Kind = TestDialogs::Shown::Kind;

TEST_F(StreamDeckControlTest, NotRunningGoesOnWithoutAQuestionAndOffersNothing) {
    fake_.app->running = false;
    EXPECT_TRUE(fake_.streamDeck.QuitAgreed(kSituation, kHowToGoOn));
    fake_.streamDeck.OfferRestart(true, false, profiles());
    EXPECT_TRUE(fake_.dialogs.shown.empty());
    EXPECT_TRUE(fake_.app->quitRequests.isEmpty());
    EXPECT_TRUE(fake_.app->started.isEmpty());
}

TEST_F(StreamDeckControlTest, NoLeavesItRunningAndSaysHowToGoOn) {
    fake_.dialogs.answers = {false};
    EXPECT_FALSE(fake_.streamDeck.QuitAgreed(kSituation, kHowToGoOn));
    EXPECT_EQ(fake_.dialogs.shown.at(0).text, QuitStreamDeckQuestion(kSituation));
    EXPECT_EQ(fake_.dialogs.messages(), QStringList{StreamDeckStillRunningMessage(kHowToGoOn)});
    EXPECT_TRUE(fake_.app->quitRequests.isEmpty());
    EXPECT_TRUE(fake_.app->running);
}

// Yes: asked through the program the process named, waited for, and once the command has ended
// offered back; "Always" Yes starts it the next time without a question.
TEST_F(StreamDeckControlTest, QuitOnRequestIsOfferedBackOnceNoCommandRuns) {
    fake_.dialogs.alwaysAnswers = {{true, true}};
    ASSERT_TRUE(fake_.streamDeck.QuitAgreed(kSituation, kHowToGoOn));
    EXPECT_EQ(fake_.app->quitRequests, QStringList{fake_.app->executable});
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Confirmation, Kind::Wait}));
    EXPECT_EQ(fake_.hooks.lines,
              (QStringList{"Asked the Stream Deck application to quit", "The Stream Deck application has quit"}));

    fake_.streamDeck.OfferRestart(false, true, profiles()); // a command still runs
    EXPECT_TRUE(fake_.app->started.isEmpty());
    fake_.streamDeck.OfferRestart(false, false, profiles());
    EXPECT_EQ(fake_.dialogs.shown.back().text, RestartStreamDeckQuestion());
    EXPECT_EQ(fake_.app->started, QStringList{fake_.app->executable});

    fake_.dialogs.shown.clear();
    ASSERT_TRUE(fake_.streamDeck.QuitAgreed(kSituation, kHowToGoOn));
    fake_.streamDeck.OfferRestart(false, false, profiles());
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Confirmation, Kind::Wait}));
    EXPECT_EQ(fake_.app->started.size(), 2);
}

// No restart while a cut-off run's record waits in the backups folder: it would write its
// profiles over the folder that is to be put back.
TEST_F(StreamDeckControlTest, NoOfferWhileARunRecordWaits) {
    ASSERT_TRUE(fake_.streamDeck.QuitAgreed(kSituation, kHowToGoOn));
    const QString record = RunRecordOf(BackupBaseFolder(profiles()) + "/01.03.2024_14.05.07");
    ASSERT_TRUE(QDir().mkpath(BackupBaseFolder(profiles())));
    ASSERT_TRUE(test_support::WriteBytes(record, "{}"));
    fake_.streamDeck.OfferRestart(false, false, profiles());
    fake_.streamDeck.OfferRestart(true, false, profiles());
    EXPECT_TRUE(fake_.app->started.isEmpty());
    ASSERT_TRUE(QFile::remove(record));
    fake_.streamDeck.OfferRestart(true, false, profiles());
    EXPECT_EQ(fake_.app->started, QStringList{fake_.app->executable});
}

// A quit that outlasts the wait: the caller is told to watch, the application is not asked twice,
// and the watch offers it back once it has quit, not while a command runs.
TEST_F(StreamDeckControlTest, AQuitThatOutlastsTheWaitIsWatchedAndOfferedBack) {
    fake_.app->reply = FakeStreamDeckApp::State::Reply::ignores;
    fake_.dialogs.cancelWaits = true;
    EXPECT_FALSE(fake_.streamDeck.QuitAgreed(kSituation, kHowToGoOn));
    EXPECT_EQ(watchesStarted_, 1);
    EXPECT_EQ(fake_.dialogs.messages(), QStringList{StreamDeckStillQuittingMessage(kHowToGoOn)});

    fake_.dialogs.shown.clear();
    EXPECT_FALSE(fake_.streamDeck.QuitAgreed(kSituation, kHowToGoOn));
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Wait, Kind::Message}));
    EXPECT_EQ(fake_.app->quitRequests.size(), 1);

    EXPECT_TRUE(fake_.streamDeck.WatchQuit(false, profiles()));
    fake_.app->running = false;
    EXPECT_TRUE(fake_.streamDeck.WatchQuit(true, profiles())); // a command runs: it looks for itself
    EXPECT_TRUE(fake_.app->started.isEmpty());
    EXPECT_FALSE(fake_.streamDeck.WatchQuit(false, profiles()));
    EXPECT_EQ(fake_.hooks.lines.last(), "Started the Stream Deck application again: " + fake_.app->executable);
    EXPECT_TRUE(fake_.hooks.lines.contains("The Stream Deck application has quit"));
    EXPECT_EQ(fake_.app->started, QStringList{fake_.app->executable});
}

// A request that cannot be made, and a start that fails, say so.
TEST_F(StreamDeckControlTest, FailuresAreSaid) {
    fake_.app->requestFails = true;
    EXPECT_FALSE(fake_.streamDeck.QuitForCommand("Replace"));
    const QString notAsked = fake_.dialogs.messages().value(0);
    EXPECT_TRUE(
        notAsked.startsWith("Quorvel could not ask the Stream Deck application to quit: the request could not be made"))
        << notAsked.toStdString();
    EXPECT_TRUE(notAsked.endsWith("Then press \"Replace\" again.")) << notAsked.toStdString();
    EXPECT_TRUE(fake_.app->quitRequests.isEmpty());
    EXPECT_TRUE(fake_.app->running);

    fake_.app->requestFails = false;
    fake_.app->startFails = true;
    ASSERT_TRUE(fake_.streamDeck.QuitForCommand("Replace"));
    fake_.streamDeck.OfferRestart(false, false, profiles());
    EXPECT_EQ(fake_.dialogs.messages().last(),
              "The Stream Deck application could not be started again: no such program\r\n\r\nIts program "
              "is:\r\n" +
                  QDir::toNativeSeparators(fake_.app->executable) +
                  "\r\n\r\nStart it from there, or as you usually do.");
}

} // namespace
