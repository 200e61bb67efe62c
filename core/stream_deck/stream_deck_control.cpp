#include "core/stream_deck/stream_deck_control.h"

#include "core/dialogs.h"
#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/recovery/recovery.h"
#include "core/replace/replace_checks.h"
#include "core/stream_deck/stream_deck_texts.h"
#include "core/work_hooks.h"
#include "platform/error.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// A record in the backups folder is a run that was cut off and waits to be put back (or one under way
// in another Quorvel): the application started now would write its profiles over that folder. A
// backups folder that cannot be read lists none, as recovery finds none there either.
bool RunRecordWaits(const QString& profileFolder) {
    if (WithoutOneTrailingDelimiter(profileFolder).isEmpty()) {
        return false;
    }
    const QString base = BackupBaseFolder(profileFolder);
    return QFileInfo(base).isDir() && !FindRunRecords(base).isEmpty();
}

} // namespace

StreamDeckControl::StreamDeckControl(std::unique_ptr<StreamDeckApp> app, Dialogs& dialogs, WorkHooks& hooks)
    : app_(std::move(app)), dialogs_(dialogs), hooks_(hooks) {}

bool StreamDeckControl::Runs() {
    const bool runs = !app_->Running().empty();
    session_.Seen(runs);
    return runs;
}

bool StreamDeckControl::QuitAgreed(const QString& situation, const QString& howToGoOn) {
    const std::vector<platform::AppProcess> running = app_->Running();
    session_.Seen(!running.empty());
    if (running.empty()) {
        return true;
    }
    // Asked already, and still saving: the user agreed then; only the wait is left.
    if (!session_.QuitPending()) {
        if (!dialogs_.Confirm(QuitStreamDeckQuestion(situation))) {
            dialogs_.ShowMessage(StreamDeckStillRunningMessage(howToGoOn));
            return false;
        }
        hooks_.ProcessPendingEvents(); // the window drawn again where the question was, while the request goes out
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
        } catch (const platform::Error& error) {
            hooks_.Logme(QStringLiteral("Could not ask the Stream Deck application to quit: ") +
                         OneLine(ErrorText(error)));
            dialogs_.ShowMessage(StreamDeckNotAskedMessage(ErrorText(error), howToGoOn));
            return false;
        }
        session_.QuitRequested(FromPlatformPath(asked.executable));
        hooks_.Logme(QStringLiteral("Asked the Stream Deck application to quit"));
    }
    if (!dialogs_.WaitFor(WaitingForStreamDeckText(), quitTimeoutMs_, [this] { return !Runs(); })) {
        // It was asked and quits when it has saved: the window watches for that, to offer it back.
        hooks_.Logme(QStringLiteral("The Stream Deck application has not quit yet: it is still saving its profiles"));
        dialogs_.ShowMessage(StreamDeckStillQuittingMessage(howToGoOn));
        if (startWatch_) {
            startWatch_();
        }
        return false;
    }
    hooks_.Logme(QStringLiteral("The Stream Deck application has quit"));
    return true;
}

bool StreamDeckControl::QuitForCommand(const QString& command) {
    return QuitAgreed(StreamDeckRunningMessage(command), QStringLiteral("Then press \"%1\" again.").arg(command));
}

bool StreamDeckControl::WatchQuit(bool commandRuns, const QString& profileFolder) {
    if (commandRuns) {
        return true; // the command looks for itself, and its end offers the restart
    }
    const bool pending = session_.QuitPending();
    Runs();
    if (session_.QuitPending()) {
        return true;
    }
    if (pending) {
        hooks_.Logme(QStringLiteral("The Stream Deck application has quit"));
        OfferRestart(false, commandRuns, profileFolder);
    }
    return false;
}

void StreamDeckControl::OfferRestart(bool windowCloses, bool commandRuns, const QString& profileFolder) {
    // Called after every command: no look at the processes or the backups folder unless Quorvel asked.
    if (session_.Untouched()) {
        return;
    }
    Runs(); // started meanwhile, by the user or its login entry: nothing to offer
    const bool recordWaits = RunRecordWaits(profileFolder);
    const StreamDeckSession::Restart restart = session_.RestartNow(windowCloses, commandRuns, recordWaits);
    if (restart == StreamDeckSession::Restart::none) {
        return;
    }
    if (restart == StreamDeckSession::Restart::ask) {
        const Dialogs::Answer answer = dialogs_.ConfirmWithAlways(RestartStreamDeckQuestion());
        session_.Answered(answer.yes, answer.always);
        if (!answer.yes) {
            return; // asked again when the window closes
        }
    }
    session_.Started();
    const QString executable = session_.Executable().isEmpty() ? app_->InstalledExecutable() : session_.Executable();
    if (executable.isEmpty()) {
        dialogs_.ShowMessage(StreamDeckProgramUnknownMessage());
        return;
    }
    try {
        app_->Start(executable);
        hooks_.Logme(QStringLiteral("Started the Stream Deck application again: ") + executable);
    } catch (const platform::Error& error) {
        hooks_.Logme(QStringLiteral("Could not start the Stream Deck application: ") + OneLine(ErrorText(error)));
        dialogs_.ShowMessage(StreamDeckNotStartedMessage(ErrorText(error), executable));
    }
}
