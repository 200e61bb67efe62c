#pragma once

#include "core/recovery.h"
#include "core/run_record.h"

#include <QString>

// What the user is told after a cut-off run was found. `started` is the run's start as the user's
// formats show it.

// The folder was put back (`report` says how much of it had changed, and what was left alone).
QString RunPutBackMessage(const RunRecord& record, const QString& started, const PutBackReport& report);

// The folder could not be put right; nothing was changed and the record stays.
QString RunNotPutBackMessage(const RunRecord& record, const QString& started, const QString& reason);

// A record file that this version cannot read.
QString UnreadableRunRecordMessage(const QString& recordFile, const QString& reason);

// Putting the folder back began and then failed; what was done stays done and the record stays.
QString RunPutBackStoppedMessage(const RunRecord& record, const QString& started, const QString& reason);
