#pragma once

#include <QString>

// The lines that finding OBS Studio's renames gives the user, one for each thing it could not use.

// A collection file that gives no names to compare; `file` its full path.
QString ObsFileUnreadableNote(const QString& file, const QString& reason);
QString ObsFileNotJsonNote(const QString& file);
QString ObsFileNoUuidsNote(const QString& collection, const QString& file);
QString ObsFileDuplicateUuidNote(const QString& collection, const QString& file, const QString& uuid);

// The scene collection folder is not there.
QString ObsFolderMissingNote(const QString& folder);

// The record (`file`) could not be taken: why, as the first part of a note.
QString ObsRecordDamagedWhy();
QString ObsRecordOtherVersionWhy(const QString& version);
QString ObsRecordOtherHostWhy(const QString& host);

// The record was kept aside as `keptName` beside it, and a new one is started.
QString ObsRecordKeptNote(const QString& file, const QString& why, const QString& keptName);
// It could not be kept aside, so it stays as it is and is not updated this time.
QString ObsRecordNotKeptNote(const QString& file, const QString& why, const QString& reason);
// It could not be read at all.
QString ObsRecordUnreadableNote(const QString& file, const QString& reason);
// The updated record could not be written.
QString ObsRecordNotWrittenNote(const QString& file, const QString& reason);
// Something no check foresaw stopped the search; nothing is listed.
QString ObsRenamesFailedNote(const QString& reason);
