#pragma once

#include <QString>

// What the window says around the Stream Deck application: the question that lets Quorvel quit it,
// and what to do when it still runs.

// `situation` is what the window said before it could offer to quit the application.
QString QuitStreamDeckQuestion(const QString& situation);

// Shown while Quorvel waits for the application to save its profiles and quit.
QString WaitingForStreamDeckText();

// The application still runs (the user said No, cancelled the wait, or it did not quit in time):
// nothing was changed, and how to quit it by hand. `howToGoOn` says what to do then.
QString StreamDeckStillRunningMessage(const QString& howToGoOn);

// The request to quit could not be made.
QString StreamDeckNotAskedMessage(const QString& why, const QString& howToGoOn);

QString RestartStreamDeckQuestion();

// The start failed: why, and where the program is, so that the user can start it.
QString StreamDeckNotStartedMessage(const QString& why, const QString& executable);
QString StreamDeckProgramUnknownMessage();
