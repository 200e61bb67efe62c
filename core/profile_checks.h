#pragma once

#include "core/problem.h"

#include <QString>
#include <QStringList>
#include <optional>

// Checks on the disk that decide whether a profile folder may be backed up and rewritten. Each
// gives the message that tells the user why not, or nothing when all is well.

// Where `path` lies after links are resolved; for a path that does not exist yet, its nearest
// existing ancestor resolved and the rest appended.
QString ResolvedPath(const QString& path);

// The profile folder cannot be backed up safely: empty, relative, a root, several trailing
// delimiters, "." or "..", missing, or its backup folder would lie inside it.
std::optional<Problem> BackupFolderProblem(const QString& profileFolder);

// The folders a run works in, once every link on the way has been looked at.
struct RunFolders {
    QString profileFolder; // the profile folder field's folder, links resolved
    QString topFolder;     // the analysed profile's folder, as the file list names it
};

// Each link and each name that is not valid text below `folder`, as a message lists them: the path
// and what it is; one more than a message names, so that it can say there are more.
QStringList UnusualEntryLines(const QString& folder);

// The analysed profile cannot be rewritten safely through what links lead to, or holds names that
// cannot be named again. Every rewritten file must lie in the resolved profile folder and have its
// bytes in the backup, which copies links as links. Fills `folders` on the way.
std::optional<Problem> LinkProblem(const QString& profileFolder, const QString& manifestPath,
                                   const QString& profileName, RunFolders& folders);
