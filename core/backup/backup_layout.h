#pragma once

#include <QString>
#include <QStringList>

// How a backups folder is laid out: dated backup folders, nested as deep as a date format with two
// "/" makes them, each with its notes beside it (".incomplete", ".source", ".run"). Only the folders
// above the backups are walked: nothing inside a backup's copy is ever taken for a note, a record
// or another backup, whatever its name.

struct BackupsFolderContents {
    QStringList backups; // the backup folders, "/" as delimiter, sorted by name
    QStringList files;   // the files beside them at every nesting level: notes, records, leftovers
};

// Lists the backups folder; a folder that cannot be read lists nothing.
BackupsFolderContents ListBackupsFolder(const QString& backupBaseFolder);

// A folder is a backup when a note lies beside it (a copy cut off before its first profile's
// manifest has its ".incomplete" note), or when it holds a profile's folder: a subfolder with a
// manifest.json, or one named "*.sdProfile" (backups made before the notes existed).
bool IsBackupFolder(const QString& folder);
