/*
 * Builds, splits and converts paths as plain text; nothing here cleans a path or looks at the
 * disk.
 */
#include "core/paths.h"

#include "platform/path.h"

QString JoinPath(const QString& folder, const QString& name) {
    return folder + QChar(platform::kPathDelim) + name;
}

QString JoinWithSlash(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

QString LastPathPart(const QString& path) {
    // Without a delimiter lastIndexOf gives -1, so the cut starts at 0 and keeps the whole path.
    return path.mid(path.lastIndexOf(QChar(platform::kPathDelim)) + 1);
}

QStringList PathNames(const QString& path) {
    QString slashes = path;
#ifdef _WIN32
    slashes.replace(u'\\', u'/');
#endif
    return slashes.split(u'/');
}

std::u16string ToPlatformPath(const QString& path) {
    return path.toStdU16String();
}

QString FromPlatformPath(std::u16string_view path) {
    return QString::fromUtf16(path.data(), static_cast<qsizetype>(path.size()));
}
