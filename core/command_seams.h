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
// comes back). Its caller only stops. Below the commands, a check that may refuse gives
// std::optional<Problem> (core/problem.h), nothing when all is well; a function that gives a value,
// or does something, and cannot raises platform::Error (base::Error) with the reason as its message,
// as the disk and the documents do. The step they concern catches it under that name, since only
// that step can say what is changed and what is not; std::exception is caught only where work on
// the user's documents or whole files may also run out of memory and the step must still put back
// or say what was not done.
struct CommandSeams {
    Dialogs& dialogs;
    WorkHooks& hooks;
    const Clock& clock;
    BackupsLocks& locks;
    StreamDeckControl& streamDeck;
};
