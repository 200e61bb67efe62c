#pragma once

#include <QString>

struct CommandSeams;

// Puts back every profile folder that a cut-off Replace or Restore (the process killed, the machine
// down) left with its record in the backups folder of `profileFolder`, and removes what cut-off
// writes left there. Runs at discovery and before Replace and Restore. False when the command that
// asked must stop, after telling the user why: a folder was put back (what was analysed is gone),
// or a run waits to be put back.
bool RecoverRuns(const QString& profileFolder, const CommandSeams& seams);
