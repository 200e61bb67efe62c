#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Paths of profiles and backups, worked out from their text alone; nothing here looks at the disk.

// A folder delimiter of this system: "/" everywhere, "\" as well on Windows.
bool IsPathDelimiter(QChar c);

// The path with "/" as its only delimiter and without "." or ".." parts or doubled delimiters.
QString CleanedPath(const QString& path);

// The folder that holds a profile's manifest.json, up to and including its last delimiter (or, on
// Windows, a drive's colon that stands later); empty when there is none.
QString TopFolderOfManifest(const QString& manifestPath);

// Length of the root that makes a path absolute ("/" on POSIX; "C:\", "\\server\share\" or
// "\\?\C:\" on Windows), or 0 for a relative path. A share named without a folder after it is a
// root as a whole, which this tells by a length beyond the path's.
qsizetype RootLength(const QString& path);

// The profile folder with one trailing delimiter taken off.
QString WithoutOneTrailingDelimiter(const QString& folder);

// The folder that holds the profile folder, ending with its delimiter.
QString ParentFolder(const QString& profileFolder);

// "Profile backups by Quorvel" beside the profile folder.
QString BackupBaseFolder(const QString& profileFolder);

// The dated name of one backup: the date in the short date format, "_", the time in the long time
// format with every ":" made "." (a ":" may not stand in a name; a "/" of the date nests folders).
QString BackupStamp(const QDateTime& now, const QString& shortDateFormat, const QString& longTimeFormat);

// Where a file of the profile folder lies in a backup of that folder.
QString PathInBackup(const QString& file, const QString& profileFolder, const QString& backupFolder);

// The file list belongs to the profiles of these manifests when it holds every manifest and nothing
// outside the folders that hold them.
bool IsFileListOf(const QStringList& manifestPaths, const QStringList& files);

// True when `path` is `folder` itself or lies anywhere below it, with the system's case rule
// (Windows ignores case, POSIX doesn't). Both are cleaned first; links are not resolved.
bool IsSameOrInsideFolder(const QString& path, const QString& folder);

// True when both name the same folder by their text, with the same rules.
bool IsSameFolder(const QString& a, const QString& b);
