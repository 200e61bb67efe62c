#pragma once

#include "core/obs_renames/obs_collection_names.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Clock;

// Quorvel's own record of the names OBS Studio's scene collections had, by uuid: what a rename is
// told against. Each name is the one last settled (first seen, or made current by a run that fixed
// the buttons, or by the user's word); a name that differs now is a rename, pending since `seen`.

struct ObsRecordItem {
    QString uuid;
    ObsItemKind kind = ObsItemKind::Input;
    QString sourceUuid; // a filter's source
    QString name;       // as settled
    QDateTime seen;     // when Quorvel first saw it under another name; invalid while it has none
    QString now;        // as last seen
};

struct ObsRecordCollection {
    QString name;                     // as settled
    QString lastName;                 // as last seen
    QString file;                     // the file it was last seen in, without its folder
    QDateTime seen;                   // when Quorvel first saw it under another name; invalid while it has none
    QStringList sourceUuids;          // those of its "sources" array, as last seen
    std::vector<ObsRecordItem> items; // in the file's order, as last seen
    // The file's bytes when it was last read: while it holds the same, the record holds all it
    // says, and it need not be parsed again.
    std::optional<ObsFileStamp> stamp;
};

// The collections of one scene collection folder (one OBS Studio, installed or portable).
struct ObsRecordFolder {
    QString folder;
    std::vector<ObsRecordCollection> collections;
};

struct ObsNameRecord {
    QString host; // the computer it describes: another computer's OBS Studio has other files
    std::vector<ObsRecordFolder> folders;
};

// "obs-names-record.txt": the record's file in Quorvel's configuration folder.
QString ObsNameRecordFile(const QString& recordFolder);

// The record as its file holds it: UTF-8 lines, texts percent-encoded, "end" last so that a cut-off
// file is told from a whole one.
//   Quorvel OBS names 1
//   host: NAME
//   folder: PATH                      one per scene collection folder, its collections after it
//   collection: SETTLED NAME
//   last name: NAME
//   file: FILE NAME
//   seen: ISO 8601 time, or -
//   sources: UUID UUID ...
//   bytes: SIZE HASH (hexadecimal), or -
//   item: KIND UUID SOURCE-UUID|- SEEN|- SETTLED-NAME NAME-NOW     KIND: scene, group, input or filter;
//         NAME-NOW empty when it is the settled one
//   end
QByteArray ObsNameRecordText(const ObsNameRecord& record);

// Why a record's text was not taken.
enum class ObsRecordFault : std::uint8_t { none, damaged, otherVersion };

struct ObsRecordParse {
    std::optional<ObsNameRecord> record;
    ObsRecordFault fault = ObsRecordFault::none;
    QString version; // the version its first line names, for another version's
};

ObsRecordParse ParseObsNameRecord(const QByteArray& text);

// The record as the start of an update finds it.
struct ObsRecordLoad {
    ObsNameRecord record; // empty when there was none, or none that could be taken
    QByteArray text;      // the file's bytes as read, to write only what changed
    bool writable = true; // false: a record is there that could neither be read nor kept aside
    QStringList notes;    // one line each for the user
};

// Reads the record of `recordFolder`. A record that is damaged, of another version or of another
// computer (`host`) is kept aside under a name of its own ("obs-names-record.kept-DATE-TIME.txt",
// never over another file) and said; the update then starts afresh. Never throws.
ObsRecordLoad LoadObsNameRecord(const QString& recordFolder, const QString& host, const Clock& clock);

// Writes the record so that it is never half-written: a temporary file, flushed, takes the
// record's name, and the folder is synced. Creates the folder. Raises platform::Error.
void SaveObsNameRecord(const QString& recordFolder, const QByteArray& text);
