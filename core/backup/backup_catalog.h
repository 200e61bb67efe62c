#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The backups that "Replace" and "Restore backup…" leave beside a profile folder, as the restore
// offers them.

struct BackupInfo {
    QString folder;          // the backup folder's full path
    QString name;            // its dated name below the backups folder, "_2"-style suffix included
    QDateTime made;          // read from the name; the folder's own time when the name cannot be read
    qsizetype fileCount = 0; // files in it; -1 when it cannot be read whole
    QStringList profileNames;
    bool incomplete = false;    // the run that made it did not finish: it cannot be restored
    bool folderUnknown = false; // it does not record which profile folder it was copied from
};

// The backups of `profileFolder` below its backups folder, newest first. A backup is a folder that
// holds a profile's folder (a subfolder with a manifest.json); the dated names may nest folders when
// the date format holds a "/". The formats are those the backups were named with. Backups that
// record another profile folder as their source are left out; those that record none are kept,
// marked as such.
std::vector<BackupInfo> ListBackups(const QString& profileFolder, const QString& shortDateFormat,
                                    const QString& longTimeFormat);

// The instant a backup stamp names, as made by BackupStamp, or nothing when the text is no stamp.
std::optional<QDateTime> StampTime(const QString& stamp, const QString& shortDateFormat, const QString& longTimeFormat);

// The file beside a backup folder that says the backup is not whole. It is there from before the
// first entry is copied until the copy is complete, so a crash mid-way leaves it too.
QString IncompleteMarkerOf(const QString& backupFolder);
inline constexpr char kIncompleteMarkerText[] =
    "Quorvel could not finish the backup in the folder of this name: it does not hold the whole profile "
    "folder and cannot be restored.\n";

// The texts of a backup's row in the list: when it was made, its file count, its profiles.
QStringList BackupRowTexts(const BackupInfo& backup);
