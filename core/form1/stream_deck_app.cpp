// The Stream Deck application met running: Quorvel asks the user, asks the application to quit the
// way it offers, waits for it, and offers to start it again afterwards. It never ends it by force.

#include "ui/form1.h"

#include "core/message_text.h"
#include "core/paths.h"
#include "core/stream_deck_texts.h"

#include <algorithm>

bool TForm1::StreamDeckRuns() {
    return !app_->Running().empty();
}

bool TForm1::StreamDeckQuitAgreed(const QString& situation, const QString& howToGoOn) {
    const std::vector<platform::AppProcess> running = app_->Running();
    if (running.empty()) {
        return true;
    }
    if (!dialogs().Confirm(QuitStreamDeckQuestion(situation))) {
        dialogs().ShowMessage(StreamDeckStillRunningMessage(howToGoOn));
        return false;
    }
    // The process whose program the system names: the request goes to it, and the restart starts it.
    const auto named = std::ranges::find_if(running, [](const auto& p) { return !p.executable.empty(); });
    platform::AppProcess asked = named != running.end() ? *named : running.front();
    // A process whose program the system does not name (under Wine, say) is asked through the
    // installed program.
    if (asked.executable.empty()) {
        asked.executable = ToPlatformPath(app_->InstalledExecutable());
    }
    if (!asked.executable.empty()) {
        quitExecutable_ = FromPlatformPath(asked.executable);
    }
    try {
        app_->AskToQuit(asked);
    } catch (const std::exception& error) {
        Logme(QStringLiteral("Could not ask the Stream Deck application to quit: ") + OneLine(ErrorText(error)));
        dialogs().ShowMessage(StreamDeckNotAskedMessage(ErrorText(error), howToGoOn));
        return false;
    }
    Logme(QStringLiteral("Asked the Stream Deck application to quit"));
    if (!dialogs().WaitFor(WaitingForStreamDeckText(), quitTimeoutMs_, [this] { return !StreamDeckRuns(); })) {
        Logme(QStringLiteral("The Stream Deck application is still running"));
        dialogs().ShowMessage(StreamDeckStillRunningMessage(howToGoOn));
        return false;
    }
    Logme(QStringLiteral("The Stream Deck application has quit"));
    streamDeckQuitByUs_ = true;
    quitDuringCommand_ = true;
    return true;
}

void TForm1::OfferStreamDeckRestart() {
    if (!streamDeckQuitByUs_) {
        return;
    }
    if (StreamDeckRuns()) {
        streamDeckQuitByUs_ = false; // started meanwhile, by the user or its login entry
        return;
    }
    bool start = false;
    if (restartAlways_) {
        start = *restartAlways_;
    } else {
        const Dialogs::Answer answer = dialogs().ConfirmWithAlways(RestartStreamDeckQuestion());
        start = answer.yes;
        if (answer.always) {
            restartAlways_ = answer.yes;
        }
    }
    if (!start) {
        return; // asked again when the window closes
    }
    streamDeckQuitByUs_ = false;
    const QString executable = quitExecutable_.isEmpty() ? app_->InstalledExecutable() : quitExecutable_;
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
