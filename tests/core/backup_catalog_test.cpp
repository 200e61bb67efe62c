// The list of backups: reading a backup's time back from its dated name.

#include "core/backup_catalog.h"
#include "core/profile_paths.h"

#include <gtest/gtest.h>

namespace {

TEST(BackupCatalog, StampTimeReadsBackWhatBackupStampWrote) {
    const QDateTime at(QDate(2023, 4, 3), QTime(14, 5, 9));
    const struct {
        QString date, time;
    } formats[] = {
        {"dd.MM.yyyy", "HH:mm:ss"},
        {"M/d/yyyy", "h:mm:ss AP"}, // nested folders, twelve-hour clock
        {"M/d/yy", "H:mm:ss"},      // a two-digit year is this century's
        {"yyyy-MM-dd", "HH-mm-ss"},
    };
    for (const auto& f : formats) {
        const QString stamp = BackupStamp(at, f.date, f.time);
        SCOPED_TRACE(stamp.toStdString());
        EXPECT_EQ(StampTime(stamp, f.date, f.time), at);
    }
}

TEST(BackupCatalog, StampTimeRefusesWhatIsNoStamp) {
    for (const QString text : {"", "notes", "01.03.2024_14.05.07_2", "01.03.2024", "32.01.2024_10.00.00"}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StampTime(text, "dd.MM.yyyy", "HH:mm:ss"), std::nullopt);
    }
}

} // namespace
