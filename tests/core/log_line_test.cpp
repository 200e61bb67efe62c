// The log line: milliseconds into the local hour, eight blanks, the message.

#include "core/log_line.h"

#include <gtest/gtest.h>

namespace {

TEST(LogLine, PrefixCountsMillisecondsIntoTheLocalHour) {
    const struct {
        QTime time;
        QString message;
        QString line;
    } cases[] = {
        {QTime(14, 5, 7, 42), "Found", "307042        Found"}, {QTime(14, 0, 0, 0), "x", "0        x"},
        {QTime(14, 59, 59, 999), "x", "3599999        x"},     {QTime(0, 0, 1, 0), "", "1000        "},
        {QTime(23, 30, 0, 5), " ", "1800005         "}, // the spacer: nine blanks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.toString("HH:mm:ss.zzz").toStdString());
        EXPECT_EQ(LogLine(QDateTime(QDate(2024, 3, 1), c.time), c.message), c.line);
    }
}

} // namespace
