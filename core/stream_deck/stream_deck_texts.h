#pragma once

#include <QString>

// What the window says around the Stream Deck application: the question that lets Quorvel quit it,
// and what to do when it still runs.

// Why Replace and Restore wait for the application to quit: the situation the question to quit it
// starts with.
QString StreamDeckRunningMessage(const QString& command);

// `situation` is what the window said before it could offer to quit the application.
QString QuitStreamDeckQuestion(const QString& situation);

// Shown while Quorvel waits for the application to save its profiles and quit.
QString WaitingForStreamDeckText();

// The application still runs and was not asked to quit (the user said No): nothing was changed, and
// how to quit it by hand. `howToGoOn` says what to do then.
QString StreamDeckStillRunningMessage(const QString& howToGoOn);

// The request to quit went out, but the application had not quit when the wait ended (it took
// longer, or the user pressed Cancel): it is still saving, and a moment later the command can go on.
QString StreamDeckStillQuittingMessage(const QString& howToGoOn);

// The request to quit could not be made.
QString StreamDeckNotAskedMessage(const QString& why, const QString& howToGoOn);

QString RestartStreamDeckQuestion();

// The start failed: why, and where the program is, so that the user can start it.
QString StreamDeckNotStartedMessage(const QString& why, const QString& executable);
QString StreamDeckProgramUnknownMessage();
