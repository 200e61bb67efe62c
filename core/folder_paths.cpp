/*
 * Decides from the cleaned path texts alone whether a path is a folder or lies below it.
 */
#include "core/folder_paths.h"

#include <QDir>

bool IsSameOrInsideFolder(const QString& path, const QString& folder) {
#ifdef _WIN32
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const QString cleanPath = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString cleanFolder = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (cleanPath.compare(cleanFolder, cs) == 0)
        return true;
    // The closing slash keeps "/a/bc" from counting as inside "/a/b"; a root such as "/" already
    // has it.
    const QString prefix = cleanFolder.endsWith(u'/') ? cleanFolder : cleanFolder + u'/';
    return cleanPath.startsWith(prefix, cs);
}
