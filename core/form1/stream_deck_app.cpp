// The Stream Deck application met running: Quorvel asks the user, asks the application to quit the
// way it offers, waits for it, and offers to start it again once no command runs and no cut-off run
// waits. It never ends it by force.

#include "ui/form1.h"

#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/recovery/recovery.h"
#include "core/stream_deck_texts.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace {

// How often a request to quit that outlasted its wait is looked after.
constexpr int kQuitWatchMs = 500;

// A record in the backups folder is a run that was cut off and waits to be put back (or one under way
// in another Quorvel): the application started now would write its profiles over that folder.
bool RunRecordWaits(const QString& profileFolder) {
    if (WithoutOneTrailingDelimiter(profileFolder).isEmpty()) {
        return false;
    }
    const QString base = BackupBaseFolder(profileFolder);
    try {
        return QFileInfo(base).isDir() && !FindRunRecords(base).isEmpty();
    } catch (const std::exception&) {
        return true; // a backups folder that cannot be read may hold one
    }
}

} // namespace

bool TForm1::StreamDeckRuns() {
    const bool runs = !app_->Running().empty();
    streamDeck_.Seen(runs);
    return runs;
}

bool TForm1::StreamDeckQuitAgreed(const QString& situation, const QString& howToGoOn) {
    const std::vector<platform::AppProcess> running = app_->Running();
    streamDeck_.Seen(!running.empty());
    if (running.empty()) {
        return true;
    }
    // Asked already, and still saving: the user agreed then; only the wait is left.
    if (!streamDeck_.QuitPending()) {
        if (!dialogs().Confirm(QuitStreamDeckQuestion(situation))) {
            dialogs().ShowMessage(StreamDeckStillRunningMessage(howToGoOn));
            return false;
        }
        ProcessPendingEvents(); // the window drawn again where the question was, while the request goes out
        // The process whose program the system names: the request goes to it, and the restart starts it.
        const auto named = std::ranges::find_if(running, [](const auto& p) { return !p.executable.empty(); });
        platform::AppProcess asked = named != running.end() ? *named : running.front();
        // A process whose program the system does not name (under Wine, say) is asked through the
        // installed program.
        if (asked.executable.empty()) {
            asked.executable = ToPlatformPath(app_->InstalledExecutable());
        }
        try {
            app_->AskToQuit(asked);
        } catch (const std::exception& error) {
            Logme(QStringLiteral("Could not ask the Stream Deck application to quit: ") + OneLine(ErrorText(error)));
            dialogs().ShowMessage(StreamDeckNotAskedMessage(ErrorText(error), howToGoOn));
            return false;
        }
        streamDeck_.QuitRequested(FromPlatformPath(asked.executable));
        Logme(QStringLiteral("Asked the Stream Deck application to quit"));
    }
    if (!dialogs().WaitFor(WaitingForStreamDeckText(), quitTimeoutMs_, [this] { return !StreamDeckRuns(); })) {
        // It was asked and quits when it has saved: the window watches for that, to offer it back.
        Logme(QStringLiteral("The Stream Deck application has not quit yet: it is still saving its profiles"));
        dialogs().ShowMessage(StreamDeckStillQuittingMessage(howToGoOn));
        WatchStreamDeckQuit();
        return false;
    }
    Logme(QStringLiteral("The Stream Deck application has quit"));
    return true;
}

void TForm1::WatchStreamDeckQuit() {
    if (!quitWatch_) {
        quitWatch_ = new QTimer(this);
        quitWatch_->setInterval(kQuitWatchMs);
        connect(quitWatch_, &QTimer::timeout, this, [this] {
            if (busy_) {
                return; // the command looks for itself, and its end offers the restart
            }
            const bool pending = streamDeck_.QuitPending();
            StreamDeckRuns();
            if (streamDeck_.QuitPending()) {
                return;
            }
            quitWatch_->stop();
            if (pending) {
                Logme(QStringLiteral("The Stream Deck application has quit"));
                OfferStreamDeckRestart(false);
            }
        });
    }
    quitWatch_->start();
}

void TForm1::OfferStreamDeckRestart(bool windowCloses) {
    // Called after every command: no look at the processes or the backups folder unless Quorvel asked.
    if (streamDeck_.Untouched()) {
        return;
    }
    StreamDeckRuns(); // started meanwhile, by the user or its login entry: nothing to offer
    const bool recordWaits = RunRecordWaits(Edit1->text());
    const StreamDeckSession::Restart restart = streamDeck_.RestartNow(windowCloses, busy_, recordWaits);
    if (restart == StreamDeckSession::Restart::none) {
        return;
    }
    if (restart == StreamDeckSession::Restart::ask) {
        const Dialogs::Answer answer = dialogs().ConfirmWithAlways(RestartStreamDeckQuestion());
        streamDeck_.Answered(answer.yes, answer.always);
        if (!answer.yes) {
            return; // asked again when the window closes
        }
    }
    streamDeck_.Started();
    const QString executable =
        streamDeck_.Executable().isEmpty() ? app_->InstalledExecutable() : streamDeck_.Executable();
    if (executable.isEmpty()) {
        dialogs().ShowMessage(StreamDeckProgramUnknownMessage());
        return;
    }
    try {
        app_->Start(executable);
        Logme(QStringLiteral("Started the Stream Deck application again: ") + executable);
    } catch (const std::exception& error) {
        Logme(QStringLiteral("Could not start the Stream Deck application: ") + OneLine(ErrorText(error)));
        dialogs().ShowMessage(StreamDeckNotStartedMessage(ErrorText(error), executable));
    }
}
