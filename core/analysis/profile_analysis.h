#pragma once

#include <QString>
#include <QStringList>

// The JSON files of a profile: every "*.json" below its top folder down to four folder levels, in
// the listing's order (a subfolder's contents before its parent's own files).
QStringList ProfileJSONFiles(const QString& topFolder);

// The count line of one file: "1 occurence of ..." for exactly one, "N occurences of ..." otherwise.
QString OccurrenceCountLine(qint32 matchCounter);

// The values without repeats, ASCII case ignored; the first met keeps its case and its place.
QStringList WithoutRepeats(const QStringList& values);
