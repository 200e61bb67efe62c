#pragma once

class BackupsLocks;
class Clock;
class Dialogs;
class StreamDeckControl;
class WorkHooks;

// What the commands (Replace, Restore, the backup, the recovery of cut-off runs) work through: the
// user's questions and messages, the log and progress, the clock, this window's backups locks and
// the Stream Deck application. The window passes its own; tests pass fakes.
//
// One way to fail: a command, and each of its steps, tells the user what happened and what did not
// where it knows that, and then gives nothing (an empty std::optional, or false where no value
// comes back). Its caller only stops. Errors of the disk and the documents come up as exceptions
// and are caught by the step they concern, since only that step can say what is changed and what
// is not; an empty text for "fine" is not used.
struct CommandSeams {
    Dialogs& dialogs;
    WorkHooks& hooks;
    const Clock& clock;
    BackupsLocks& locks;
    StreamDeckControl& streamDeck;
};
