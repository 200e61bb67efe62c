/*
 * Sorts what lies in a backups folder into backup folders and the files around them. The walk
 * lists a level's files, then tests its subfolders: one that counts as a backup is recorded and
 * not entered, another is searched as part of a dated path, down to a fixed depth. IsBackupFolder
 * is that same test, open to other callers.
 */
#include "core/backup/backup_layout.h"

#include "core/backup/backup_catalog.h"
#include "core/backup/backup_source.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/recovery/run_record.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Deep enough for a date format with two "/" in it.
constexpr int kStampDepth = 3;

// Links are left out, so the walk cannot leave the backups folder through one or run in a circle.
constexpr QDir::Filters kSubfolders =
    QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks;

bool HasNoteBeside(const QString& folder) {
    for (const QString& note : {IncompleteMarkerOf(folder), SourceRecordOf(folder), RunRecordOf(folder)}) {
        if (QFileInfo(note).isFile()) {
            return true;
        }
    }
    return false;
}

bool HoldsAProfileFolder(const QString& folder) {
    for (const QString& sub : QDir(folder).entryList(kSubfolders)) {
        if (sub.endsWith(QStringLiteral(".sdProfile"), Qt::CaseInsensitive) ||
            QFileInfo(JoinWithSlash(JoinWithSlash(folder, sub), QStringLiteral("manifest.json"))).isFile()) {
            return true;
        }
    }
    return false;
}

void Walk(const QString& folder, int depth, BackupsFolderContents& contents) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        contents.files << JoinWithSlash(folder, name);
    }
    for (const QString& sub : dir.entryList(kSubfolders, QDir::Name)) {
        const QString path = JoinWithSlash(folder, sub);
        if (IsBackupFolder(path)) {
            contents.backups << path;
        } else if (depth < kStampDepth) {
            // With the base at depth 1, a stamp such as "28/02/2024" is met as "28" at 1, "02" at
            // 2 and "2024" at 3, where the descent ends.
            Walk(path, depth + 1, contents);
        }
    }
}

} // namespace

bool IsBackupFolder(const QString& folder) {
    return HasNoteBeside(folder) || HoldsAProfileFolder(folder);
}

BackupsFolderContents ListBackupsFolder(const QString& backupBaseFolder) {
    BackupsFolderContents contents;
    const QString base = QDir::fromNativeSeparators(WithoutOneTrailingDelimiter(backupBaseFolder));
    if (QFileInfo(base).isDir()) {
        Walk(base, 1, contents);
    }
    return contents;
}
