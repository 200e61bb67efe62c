#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The JSON files of a profile: every "*.json" below its top folder down to four folder levels, in
// the listing's order (a subfolder's contents before its parent's own files).
QStringList ProfileJSONFiles(const QString& topFolder);

// ProfileJSONFiles of each top folder, in their order. Listed on two threads at once where there are
// several: a listing spends its time in calls to the system, which two cores serve side by side.
std::vector<QStringList> ProfilesJSONFiles(const QStringList& topFolders);

// The count line of one file: "1 occurence of ..." for exactly one, "N occurences of ..." otherwise.
QString OccurrenceCountLine(qint32 matchCounter);

// The values without repeats, ASCII case ignored; the first met keeps its case and its place.
QStringList WithoutRepeats(const QStringList& values);
