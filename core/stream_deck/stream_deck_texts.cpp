#include "core/stream_deck/stream_deck_texts.h"

#include <QDir>

namespace {

// Where a user quits the application by hand: it keeps running in the background with only an icon
// to show for it.
QString HowToQuitByHand() {
#ifdef __APPLE__
    return QStringLiteral("click its icon in the menu bar and choose \"Quit Stream Deck\"");
#else
    return QStringLiteral("right-click its icon in the notification area (beside the clock; it may be behind the "
                          "arrow) and choose \"Quit\"");
#endif
}

} // namespace

QString StreamDeckRunningMessage(const QString& command) {
    return QStringLiteral("The Stream Deck application is running. It keeps its profiles in memory and writes them "
                          "back when it quits, over any change made meanwhile, so \"%1\" goes on only once it has "
                          "quit.")
        .arg(command);
}

QString QuitStreamDeckQuestion(const QString& situation) {
    return situation + QStringLiteral("\r\n\r\nQuit the Stream Deck application now? It saves its profiles as it "
                                      "quits. Quorvel asks it to quit and never forces it closed.");
}

QString WaitingForStreamDeckText() {
    return QStringLiteral("Waiting for the Stream Deck application to save its profiles and quit…");
}

QString StreamDeckStillRunningMessage(const QString& howToGoOn) {
    return QStringLiteral("The Stream Deck application is still running, so nothing was changed.\r\n\r\nTo quit it "
                          "yourself, %1. %2")
        .arg(HowToQuitByHand(), howToGoOn);
}

QString StreamDeckStillQuittingMessage(const QString& howToGoOn) {
    return QStringLiteral("Quorvel asked the Stream Deck application to quit, and it is still saving its profiles, so "
                          "nothing was changed.\r\n\r\nWait a moment until it has quit. %1")
        .arg(howToGoOn);
}

QString StreamDeckNotAskedMessage(const QString& why, const QString& howToGoOn) {
    return QStringLiteral("Quorvel could not ask the Stream Deck application to quit: %1\r\n\r\n").arg(why) +
           StreamDeckStillRunningMessage(howToGoOn);
}

QString RestartStreamDeckQuestion() {
    return QStringLiteral("Quorvel quit the Stream Deck application. Start it again now?");
}

QString StreamDeckNotStartedMessage(const QString& why, const QString& executable) {
    return QStringLiteral("The Stream Deck application could not be started again: %1\r\n\r\nIts program is:\r\n%2"
                          "\r\n\r\nStart it from there, or as you usually do.")
        .arg(why, QDir::toNativeSeparators(executable));
}

QString StreamDeckProgramUnknownMessage() {
    return QStringLiteral("Quorvel does not know where the Stream Deck application's program is, so it did not start "
                          "it again. Start it as you usually do.");
}
