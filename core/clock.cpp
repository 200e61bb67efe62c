/*
 * Reads the system's formats once, at construction, while Now() asks for the time anew on each
 * call.
 */
#include "core/clock.h"

#include <QLocale>

Clock::Clock()
    : shortDate_(QLocale::system().dateFormat(QLocale::ShortFormat)),
      longTime_(QLocale::system().timeFormat(QLocale::LongFormat)) {}

QDateTime Clock::Now() const {
    return QDateTime::currentDateTime();
}
