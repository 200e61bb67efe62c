#pragma once

#include <QString>
#include <optional>
#include <string>

// The small file beside a backup folder that names the profile folder the backup was copied from.
// ProfilesV2 and ProfilesV3 sit side by side and share one backups folder, so a backup must say
// whose it is before it may be offered for a folder.

// BACKUPFOLDER.source, beside the backup folder as its ".incomplete" marker is.
QString SourceRecordOf(const QString& backupFolder);

// What the record holds for a backup copied from `profileFolder`: the folder with links resolved.
std::string SourceRecordBytes(const QString& profileFolder);

// The profile folder a backup was copied from, or nothing when it has no record that reads as one
// (backups made before the record existed, or a damaged record).
std::optional<QString> RecordedSourceOf(const QString& backupFolder);
