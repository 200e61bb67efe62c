/*
 * Works out where profiles, their parent folder and their backups lie, and compares such paths, by
 * text alone. Functions that cut a path keep its own delimiters, while comparisons go through
 * CleanedPath first, so mixed delimiters do not matter there. The backup folder's place follows
 * from the profile folder's parent, which is why a root has to be told apart by RootLength before
 * one is derived.
 */
#include "core/profile_paths.h"

#include <QDir>
#include <QLocale>
#include <algorithm>

namespace {

const QString kBackupBaseName = QStringLiteral("Profile backups by Quorvel");

// Windows compares file names ignoring case; POSIX systems don't.
#ifdef _WIN32
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

} // namespace

bool IsPathDelimiter(QChar c) {
#ifdef _WIN32
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}

QString CleanedPath(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

QString TopFolderOfManifest(const QString& manifestPath) {
    qsizetype cut = manifestPath.size();
#ifdef _WIN32
    while (cut > 0 && !IsPathDelimiter(manifestPath[cut - 1]) && manifestPath[cut - 1] != u':') {
        --cut;
    }
#else
    while (cut > 0 && !IsPathDelimiter(manifestPath[cut - 1])) {
        --cut;
    }
#endif
    return manifestPath.left(cut);
}

qsizetype RootLength(const QString& path) {
#ifdef _WIN32
    auto isDriveAt = [&](qsizetype i) {
        return path.size() > i + 2 && path[i].isLetter() && path[i + 1] == u':' && IsPathDelimiter(path[i + 2]);
    };
    // This form also begins with two delimiters, so it has to be told apart before the share test
    // below. In "\\?\C:\x" the drive stands at 4 to 6, which makes the root 7 long.
    if (path.startsWith(QStringLiteral("\\\\?\\"))) {
        if (isDriveAt(4)) {
            return 7;
        }
        if (path.mid(4, 4).compare(QStringLiteral("UNC\\"), Qt::CaseInsensitive) != 0) {
            return 0;
        }
        // The server's name starts at 8, after "\\?\UNC\". For "\\?\UNC\srv\share\x" the
        // delimiters are found at 11 and 17, so the root is 18 long.
        qsizetype server = path.indexOf(u'\\', 8);
        qsizetype share = server < 0 ? -1 : path.indexOf(u'\\', server + 1);
        return share < 0 ? path.size() + 1 : share + 1;
    }
    if (isDriveAt(0)) {
        return 3;
    }
    // For "\\srv\share\x" the delimiters after the names are at 5 and 11, giving 12. "\\srv\share"
    // has no second one and gives its size plus 1, also 12, which callers see as a root without a
    // folder.
    if (path.size() > 2 && IsPathDelimiter(path[0]) && IsPathDelimiter(path[1])) {
        qsizetype server = -1;
        for (qsizetype i = 2; i < path.size(); ++i) {
            if (IsPathDelimiter(path[i])) {
                server = i;
                break;
            }
        }
        qsizetype share = -1;
        for (qsizetype i = server < 0 ? path.size() : server + 1; i < path.size(); ++i) {
            if (IsPathDelimiter(path[i])) {
                share = i;
                break;
            }
        }
        return share < 0 ? path.size() + 1 : share + 1;
    }
    return 0;
#else
    return path.startsWith(u'/') ? 1 : 0;
#endif
}

QString WithoutOneTrailingDelimiter(const QString& folder) {
    return !folder.isEmpty() && IsPathDelimiter(folder.back()) ? folder.left(folder.size() - 1) : folder;
}

QString ParentFolder(const QString& profileFolder) {
    const QString folder = WithoutOneTrailingDelimiter(profileFolder);
    qsizetype cut = folder.size();
    // Stops just after the last delimiter, so "/home/u/P/" gives "/home/u/". A name without a
    // delimiter gives an empty text.
    while (cut > 0 && !IsPathDelimiter(folder[cut - 1])) {
        --cut;
    }
    return folder.left(cut);
}

QString BackupBaseFolder(const QString& profileFolder) {
    return ParentFolder(profileFolder) + kBackupBaseName;
}

QString BackupStamp(const QDateTime& now, const QString& shortDateFormat, const QString& longTimeFormat) {
    const QLocale locale;
    return locale.toString(now.date(), shortDateFormat) + u'_' +
           locale.toString(now.time(), longTimeFormat).replace(u':', u'.');
}

QString PathInBackup(const QString& file, const QString& profileFolder, const QString& backupFolder) {
    // Cuts by the cleaned folder's length without checking that the file lies in it, so callers
    // must pass one that does: "/p/A/m.json" of "/p" goes to "/b/A/m.json" in "/b".
    return QDir::toNativeSeparators(backupFolder + CleanedPath(file).mid(CleanedPath(profileFolder).size()));
}

bool IsFileListOf(const QStringList& manifestPaths, const QStringList& files) {
    QStringList topFolders;
    for (const QString& manifestPath : manifestPaths) {
        if (!files.contains(manifestPath)) {
            return false;
        }
        topFolders << TopFolderOfManifest(manifestPath);
    }
    // Each top folder ends with its delimiter, so "/p/A/" does not claim "/p/AB/x". With no
    // manifests, just an empty file list passes.
    return std::ranges::all_of(files, [&topFolders](const QString& file) {
        return std::ranges::any_of(topFolders, [&file](const QString& top) { return file.startsWith(top); });
    });
}

bool IsSameFolder(const QString& a, const QString& b) {
    return CleanedPath(a).compare(CleanedPath(b), kPathCase) == 0;
}

bool IsSameOrInsideFolder(const QString& path, const QString& folder) {
    const QString cleanPath = CleanedPath(path);
    const QString cleanFolder = CleanedPath(folder);
    if (cleanPath.compare(cleanFolder, kPathCase) == 0) {
        return true;
    }
    // The closing slash keeps "/p/AB" from counting as inside "/p/A"; a root such as "/" already
    // has it, and a second one would match nothing.
    const QString prefix = cleanFolder.endsWith(u'/') ? cleanFolder : cleanFolder + u'/';
    return cleanPath.startsWith(prefix, kPathCase);
}
