#pragma once

#include "core/recovery/recovery.h"
#include "core/recovery/run_record.h"

#include <QString>

// What the user is told after a cut-off run was found. `started` is the run's start as the user's
// formats show it.

// The folder was put back (`report` says how much of it had changed, and what was left alone).
QString RunPutBackMessage(const RunRecord& record, const QString& started, const PutBackReport& report);

// The folder could not be put right; nothing was changed and the record stays.
QString RunNotPutBackMessage(const RunRecord& record, const QString& started, const QString& reason);

// A record file that this version cannot read: where it is, and how the user can go on without it.
QString UnreadableRunRecordMessage(const QString& recordFile, const QString& reason);

// A record that does not belong where it was found (`problem` says why): nothing was changed.
QString RunRecordElsewhereMessage(const RunRecord& record, const QString& started, const QString& recordFile,
                                  const QString& problem);

// The folder was put back, but the record could not be removed.
QString RunPutBackRecordStayedMessage(const RunRecord& record, const QString& started, const PutBackReport& report,
                                      const QString& recordFile, const QString& reason);

// Records wait while the Stream Deck application runs.
QString RunsWaitForStreamDeckMessage(const QStringList& recordFiles);
// How to go on when the application did not quit (declined, or still saving): the cut-off runs still
// wait, and are put back once it has quit.
QString RunsWaitHowToGoOn(const QStringList& recordFiles);

// Putting the folder back began and then failed; what was done stays done and the record stays.
QString RunPutBackStoppedMessage(const RunRecord& record, const QString& started, const QString& reason);
