#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

// Joining a folder and a name, taking a path's last part, and handing paths between the window's
// QString and the platform's UTF-16 strings: done here alone, so every path is built one way.

// `folder`, the system's delimiter and `name`.
QString JoinPath(const QString& folder, const QString& name);

// `folder`, "/" and `name`: for paths that Qt's file classes read, which take "/" on every system.
QString JoinWithSlash(const QString& folder, const QString& name);

// What follows the path's last system delimiter; the whole path when it has none.
QString LastPathPart(const QString& path);

// The names between the path's delimiters ("/", and "\\" too on Windows), empty ones included.
QStringList PathNames(const QString& path);

// The path as the platform's functions take it, and a path they give back.
std::u16string ToPlatformPath(const QString& path);
QString FromPlatformPath(std::u16string_view path);
