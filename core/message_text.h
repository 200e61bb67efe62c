#pragma once

#include <QString>
#include <QStringList>
#include <exception>

// Pieces of the texts shown to the user and logged.

// "1 file", "3 files": the count with the word that fits it.
QString CountOf(qsizetype n, const QString& one, const QString& many);

// The first ten entries, one a line, and "..." when there are more; the log names them all.
QString ListedWithMore(const QStringList& entries);
inline constexpr int kEntriesNamed = 10;

// A message of several lines as one log line.
QString OneLine(QString text);

// An error's message as the user reads it.
QString ErrorText(const std::exception& error);
