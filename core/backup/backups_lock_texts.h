#pragma once

#include "core/backup/backups_lock.h"

#include <QString>
#include <QStringList>

// What the user is told when the lock of the backups folder keeps a command or a put-back from
// starting. Each names the lock file, so that the user knows what keeps them waiting.

// Who holds it, as far as its file says: "process 1234 on OTHER-PC, started 28.02.2024 09:30:00"
// (the machine only when it is not this one), in the user's date and time formats.
QString LockHolderText(const BackupsLock::Holder& holder, const QString& shortDateFormat,
                       const QString& longTimeFormat);

// Records wait while another Quorvel holds the lock (`holder` as LockHolderText gives it).
QString RunsUnderWayElsewhereMessage(const QStringList& recordFiles, const QString& holder, const QString& lockFile);

// A command cannot start: another Quorvel holds the lock, or it cannot be taken (`why`).
QString LockedByAnotherWindowMessage(const QString& command, const QString& holder, const QString& lockFile);
QString LockNotTakenMessage(const QString& command, const QString& lockFile, const QString& why);

// The log lines beside those messages: a command kept out by another window, the lock not taken,
// records left to another window, and records left while the lock cannot be taken.
QString LockedByAnotherWindowLine(const QString& holder, const QString& lockFile);
QString LockNotTakenLine(const QString& lockFile, const QString& why);
QString RunsUnderWayElsewhereLine(const QStringList& recordFiles, const QString& holder, const QString& lockFile);
QString RunsWaitForLockLine(const QStringList& recordFiles, const QString& lockFile, const QString& why);
