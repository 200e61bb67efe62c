#pragma once

#include <QDateTime>
#include <QString>

// The local clock and the user's regional date and time formats, injectable so that log prefixes
// and backup folder names can be tested at exact instants.
class Clock {
public:
    Clock();
    virtual ~Clock() = default;

    virtual QDateTime Now() const;

    // The user's short date and long time formats, as they stood when the program started.
    virtual QString ShortDateFormat() const { return shortDate_; }
    virtual QString LongTimeFormat() const { return longTime_; }

private:
    QString shortDate_;
    QString longTime_;
};
