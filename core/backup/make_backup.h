#pragma once

#include <QString>
#include <optional>

struct CommandSeams;

// Copies the profile folder into a new dated backup folder beside it and gives that folder, only
// for a complete backup; every other outcome has been told to the user already, and nothing may be
// rewritten.
std::optional<QString> MakeBackup(const QString& profileFolder, const CommandSeams& seams);
