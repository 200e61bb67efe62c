#pragma once

#include <QString>

struct CommandSeams;

// Puts back every profile folder that a cut-off Replace or Restore (the process killed, the machine
// down) left with its record in the backups folder of `profileFolder`, and removes what cut-off
// writes left there. Runs at discovery and before Replace and Restore. Gives whether the command
// that asked must stop: a folder was put back (what was analysed is gone), or a run waits to be put
// back; every such case has been told to the user.
bool RecoverRuns(const QString& profileFolder, const CommandSeams& seams);
