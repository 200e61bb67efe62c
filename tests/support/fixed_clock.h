#pragma once

#include "core/clock.h"

#include <QDateTime>
#include <QString>

// A clock that stands still at the instant the test sets, with the regional formats the test sets,
// so that log prefixes and backup folder names are known exactly.
class FixedClock : public Clock {
public:
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(14, 5, 7, 42));
    QString date = QStringLiteral("dd.MM.yyyy");
    QString time = QStringLiteral("HH:mm:ss");

    QDateTime Now() const override { return now; }
    QString ShortDateFormat() const override { return date; }
    QString LongTimeFormat() const override { return time; }
};
