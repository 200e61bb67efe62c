#include "core/backup/backup_catalog.h"

#include "core/backup/backup_layout.h"
#include "core/backup/backup_source.h"
#include "core/paths.h"
#include "core/profile_checks.h"
#include "core/profile_discovery.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "platform/error.h"
#include "platform/file_listing.h"
#include "platform/folder_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The profiles as discovery lists them: every readable manifest down to the same depth.
QStringList ProfileNamesIn(const QString& backupFolder) {
    // Depth 2 covers the backup folder and its direct subfolders.
    std::vector<std::u16string> manifests;
    platform::ListMatchingFiles(ToPlatformPath(JoinPath(backupFolder, QStringLiteral("manifest.json"))), 0, manifests,
                                true, true, 2);
    QStringList names;
    for (const auto& manifest : manifests) {
        try {
            if (const std::optional<QString> name = ReadProfileName(FromPlatformPath(manifest))) {
                names << *name;
            }
        } catch (const platform::Error&) {
            // an unreadable manifest names no profile; the restore refuses the backup later
        }
    }
    return names;
}

qsizetype FileCount(const QString& folder) {
    try {
        const auto entries = platform::ListFolderTree(ToPlatformPath(folder));
        return std::count_if(entries.begin(), entries.end(),
                             [](const platform::TreeEntry& e) { return e.kind == platform::TreeEntry::Kind::file; });
    } catch (const platform::Error&) {
        return -1; // the list says "unreadable", and the restore refuses the backup with the reason
    }
}

struct Found {
    BackupInfo info;
    int suffix = 1; // "_2" and later: made within the same second, after the one without
};

// Where the backups are looked for, and whose backups are wanted.
struct Search {
    QString base;           // the backups folder, "/" as delimiter
    QString resolvedFolder; // the profile folder, links resolved
    QString shortDate;
    QString longTime;
};

// Whether a backup that records its source was copied from the folder searched for; one without a
// record may be anyone's.
bool BelongsTo(const std::optional<QString>& source, const Search& search) {
    // Links are resolved on both sides, so a profile folder reached through a link still matches.
    return !source || IsSameFolder(ResolvedPath(*source), search.resolvedFolder);
}

// One backup as the list shows it: when it was made, what it holds, whether it can be restored.
Found Describe(const Search& search, const QString& name, const QString& backupFolder, bool sourceRecorded) {
    const QString path = QDir::fromNativeSeparators(backupFolder);
    Found backup;
    backup.info.folder = backupFolder;
    backup.info.folderUnknown = !sourceRecorded;
    backup.info.name = name;
    // The whole name is tried first, since a time format without separators gives a stamp such as
    // "20240305_143000", whose time would otherwise pass for a counter. Only then is a name ending
    // in "_2" split into stamp and counter 2. A name that fits neither way is dated by the
    // folder's last change.
    if (std::optional<QDateTime> made = StampTime(name, search.shortDate, search.longTime)) {
        backup.info.made = *made;
    } else if (const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(.*)_([0-9]+)$")).match(name);
               m.hasMatch() && (made = StampTime(m.captured(1), search.shortDate, search.longTime))) {
        backup.info.made = *made;
        backup.suffix = m.captured(2).toInt();
    } else {
        backup.info.made = QFileInfo(path).lastModified();
    }
    backup.info.fileCount = FileCount(path);
    backup.info.profileNames = ProfileNamesIn(backup.info.folder);
    backup.info.incomplete = QFileInfo::exists(IncompleteMarkerOf(backup.info.folder));
    return backup;
}

void Collect(const Search& search, std::vector<Found>& found) {
    for (const QString& path : ListBackupsFolder(search.base).backups) {
        const QString backupFolder = QDir::toNativeSeparators(path);
        const std::optional<QString> source = RecordedSourceOf(backupFolder);
        if (!BelongsTo(source, search)) {
            continue;
        }
        // The name is the whole path below the base, not just its last part, because a "/" in the
        // date nests folders. For base "C:/b" and path "C:/b/05/03/2024_14.05.09", mid(5) gives
        // "05/03/2024_14.05.09", which a "dd/MM/yyyy" date format can read.
        found.push_back(Describe(search, path.mid(search.base.size() + 1), backupFolder, source.has_value()));
    }
}

} // namespace

std::optional<QDateTime> StampTime(const QString& stamp, const QString& shortDateFormat,
                                   const QString& longTimeFormat) {
    QString timeFormat = longTimeFormat;
    // Folder names hold "." where the time had ":", so "HH:mm:ss" must become "HH.mm.ss" to match.
    timeFormat.replace(u':', u'.');
    QDateTime made = QLocale().toDateTime(stamp, shortDateFormat + u'_' + timeFormat);
    if (!made.isValid()) {
        return std::nullopt;
    }
    // Two-digit years read back as the 1900s.
    if (!shortDateFormat.contains(QStringLiteral("yyyy")) && made.date().year() < 2000) {
        // A year written "24" reads as 1924 and becomes 2024.
        made = made.addYears(100);
    }
    return made;
}

std::vector<BackupInfo> ListBackups(const QString& profileFolder, const QString& shortDateFormat,
                                    const QString& longTimeFormat) {
    const Search search{QDir::fromNativeSeparators(BackupBaseFolder(profileFolder)), ResolvedPath(profileFolder),
                        shortDateFormat, longTimeFormat};
    std::vector<Found> found;
    Collect(search, found);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.info.made != b.info.made) {
            return a.info.made > b.info.made;
        }
        // Counters are compared as numbers, so "_10" comes before "_9", which names alone would
        // reverse. The name decides last, so that the order does not depend on the listing.
        if (a.suffix != b.suffix) {
            return a.suffix > b.suffix;
        }
        return a.info.name > b.info.name;
    });
    std::vector<BackupInfo> backups;
    for (Found& f : found) {
        backups.push_back(std::move(f.info));
    }
    return backups;
}

// The marker lies beside the backup, not in it: "C:/b/x" and "C:/b/x/" both give
// "C:/b/x.incomplete". With the delimiter left on, the path would point inside the folder.
QString IncompleteMarkerOf(const QString& backupFolder) {
    return WithoutOneTrailingDelimiter(backupFolder) + QStringLiteral(".incomplete");
}

// Three texts in a fixed order: the name with its marks, the file count, the profiles. Both marks
// can stand together, as in "x (incomplete) (folder unknown)".
QStringList BackupRowTexts(const BackupInfo& backup) {
    QString made = backup.name;
    if (backup.incomplete) {
        made += QStringLiteral(" (incomplete)");
    }
    if (backup.folderUnknown) {
        made += QStringLiteral(" (folder unknown)");
    }
    const QString files = backup.fileCount < 0 ? QStringLiteral("unreadable") : QString::number(backup.fileCount);
    const QString profiles =
        backup.profileNames.isEmpty() ? QStringLiteral("(no profile)") : backup.profileNames.join(QStringLiteral(", "));
    return {made, files, profiles};
}
