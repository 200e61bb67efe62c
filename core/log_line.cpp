/*
 * Formats log lines whose number restarts every hour: 10:02:03.004 local time gives 123004.
 */
#include "core/log_line.h"

QString LogLine(const QDateTime& now, const QString& message) {
    const QTime t = now.toLocalTime().time();
    const int millisecondsIntoHour = (t.minute() * 60 + t.second()) * 1000 + t.msec();
    return QString::number(millisecondsIntoHour) + QString(8, u' ') + message;
}
