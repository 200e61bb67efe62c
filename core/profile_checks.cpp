/*
 * Decides from the path's text and the state of the disk whether a profile folder can be backed up
 * and one profile in it rewritten. The checks return a finished message for the user, or nothing
 * when they find no obstacle. Both rest on resolving links first: the backup check compares the
 * resolved backup folder with the resolved profile folder, and the link check compares where the
 * profile's folder really lies with where it would lie if no link came below the profile folder.
 */
#include "core/profile_checks.h"

#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/file_listing.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// `reason` is a clause without capital or full stop, since the text puts it between a colon and a
// full stop. The folder is shown as it was typed.
Problem Refusal(const QString& folder, const QString& reason) {
    return {QStringLiteral("The profile folder \"%1\" cannot be backed up: %2.\r\n\r\nNothing was changed.")
                .arg(folder, reason)};
}

} // namespace

// Walks up from the end of the path until something exists, collecting the missing names in
// `rest`. If "/a/link" exists and leads to "/b", "/a/link/new/x" gives `rest` "/new/x" and the
// result "/b/new/x".
QString ResolvedPath(const QString& path) {
    QString existing = CleanedPath(path);
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        // No ancestor is left to try but the root or a bare first name, so the path is returned
        // cleaned, with no link resolved.
        if (slash <= 0) {
            return CleanedPath(path);
        }
        // The part cut off keeps its leading slash and goes in front, because the names are met
        // from last to first.
        rest.prepend(existing.mid(slash));
        existing = existing.left(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

// The order matters: the later tests on the text count on a path that is not empty and has a root,
// and the disk tests on a path whose form has been accepted.
std::optional<Problem> BackupFolderProblem(const QString& profileFolder) {
    const QString& folder = profileFolder;
    if (folder.trimmed().isEmpty()) {
        return Refusal(folder, QStringLiteral("the profile folder field is empty"));
    }
    const qsizetype root = RootLength(folder);
    if (root == 0) {
        return Refusal(folder, QStringLiteral("it is not a full path"));
    }
    const QString stripped = WithoutOneTrailingDelimiter(folder);
    // Shorter than its own root means that the delimiter removed belonged to the root. Past this
    // test `stripped` holds at least the root, so back() below has a character to read.
    if (stripped.size() < root) {
        return Refusal(folder, QStringLiteral("it is the root of a drive or of the file system, which has no parent "
                                              "folder to hold the backups"));
    }
    if (IsPathDelimiter(stripped.back())) {
        return Refusal(folder, QStringLiteral("it ends in more than one path delimiter"));
    }
    // "." and ".." would make the parent folder that the text shows differ from the real one.
    for (const QString& name : PathNames(stripped.mid(root))) {
        if (name == u"." || name == u"..") {
            return Refusal(folder, QStringLiteral("it holds the folder name \"%1\"").arg(name));
        }
    }
    if (!platform::DirectoryExists(ToPlatformPath(folder))) {
        return Problem{ToQString(u"The specified path was not found" + platform::PathSuffix(ToPlatformPath(folder))) +
                       QStringLiteral("\r\n\r\nThere is no profile folder at that path. Nothing was changed.")};
    }
    // A base folder that is a link into the profile folder would put the backup inside what it copies.
    if (IsSameOrInsideFolder(ResolvedPath(BackupBaseFolder(folder)), ResolvedPath(folder))) {
        return Refusal(folder, QStringLiteral("its backup folder would lie inside it"));
    }
    return std::nullopt;
}

QStringList UnusualEntryLines(const QString& folder) {
    QStringList lines;
    for (const platform::UnusualEntry& entry :
         platform::FindUnusualEntries(ToPlatformPath(folder), kEntriesNamed + 1)) {
        // Whatever is not a link gets the second text, so a new value of `Why` would need its own
        // branch here.
        lines << QDir::toNativeSeparators(FromPlatformPath(entry.path)) +
                     (entry.why == platform::UnusualEntry::Why::link
                          ? QStringLiteral(" (a link)")
                          : QStringLiteral(" (a name that is not valid text on this system)"));
    }
    return lines;
}

// `folders` is filled before the checks, so it holds values even when a problem is returned.
std::optional<Problem> LinkProblem(const QString& profileFolder, const QString& manifestPath,
                                   const QString& profileName, RunFolders& folders) {
    folders.profileFolder = ResolvedPath(profileFolder);
    folders.topFolder = CleanedPath(TopFolderOfManifest(manifestPath));
    // Only the length of the cleaned profile folder is cut off, so the manifest must lie below
    // `profileFolder`. With "/p" leading to "/data/p", the top folder "/p/X" is expected at
    // "/data/p/X": a link at or above the profile folder is accepted, while one between it and the
    // top folder makes the two differ.
    const QString expectedTop =
        folders.profileFolder + folders.topFolder.mid(CleanedPath(profileFolder).size()); // no link below
    QStringList entries;
    if (ResolvedPath(folders.topFolder) != expectedTop) {
        entries << QDir::toNativeSeparators(folders.topFolder) + QStringLiteral(" (a link, or a folder reached "
                                                                                "through one)");
    }
    entries << UnusualEntryLines(folders.topFolder);
    if (entries.isEmpty()) {
        return std::nullopt;
    }
    return Problem{QStringLiteral("The profile \"%1\" cannot be changed safely, so nothing was changed. Its folder "
                                  "holds links, whose targets the backup would not hold, or names that Quorvel cannot "
                                  "read back:\r\n\r\n%2\r\n\r\nMove them out of the profile's folder, analyse the "
                                  "profile again, then press \"Replace\".")
                       .arg(profileName, ListedWithMore(entries))};
}
