#pragma once

#include <QString>

// Why something may not go ahead, as the user is told it. A check gives std::optional<Problem>:
// nothing when all is well. A function that gives a value and cannot raises platform::Error
// instead, whose message is the reason (command_seams.h).
struct Problem {
    QString message; // the whole message, or the reason a caller puts into its own, as each check says
};
