#pragma once

#include <QDateTime>
#include <QString>

// One line of the activity log: milliseconds since the start of the local hour (0 to 3599999),
// eight blanks, the message, nothing else.
QString LogLine(const QDateTime& now, const QString& message);
