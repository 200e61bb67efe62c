#pragma once

#include <QString>

// Comparing where paths lie, with the system's case rule (Windows ignores case, POSIX doesn't).

// True when `path` is `folder` itself or lies anywhere below it. Both are cleaned first, with "/"
// and "\" alike on Windows; links are not resolved.
bool IsSameOrInsideFolder(const QString& path, const QString& folder);
