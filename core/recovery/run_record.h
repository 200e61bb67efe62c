#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

// The record that a Replace or a Restore is under way: written beside the run's backup and synced
// before the first file of the profile folder changes, removed (synced) once the run has ended, done
// or put back. A record found later means the run was cut off; recovery reads it to put the folder
// back as it was. Each file's bytes from before the run lie in the run's backup; what recovery needs
// to tell the bytes the run wrote lies in the record (a hash) or in the backup a Restore copied from.

struct RunRecordEntry {
    enum class Change {
        rewrite,      // a file the run replaces with other bytes
        create,       // a file the run adds
        remove,       // a file the run removes
        createFolder, // a folder the run adds
        removeFolder, // a folder the run removes
    };
    Change change = Change::rewrite;
    QString path; // relative to the profile folder, joined with the system's delimiter
    // The bytes the run writes: their size and hash, or nothing when they lie in the source folder.
    std::optional<qint64> afterSize;
    QByteArray afterHash;
    // The bytes the file held before the run, which its copy in the run's backup must still hold
    // before recovery writes that copy back: their size and hash, or nothing for a file the run
    // adds (and in records written before this was kept).
    std::optional<qint64> beforeSize;
    QByteArray beforeHash;
};

struct RunRecord {
    enum class Command { replace, restore };
    Command command = Command::replace;
    QString profileFolder; // the folder the run changes
    QString backupFolder;  // the run's own backup: every file as it was before
    QString sourceFolder;  // Restore: the backup whose bytes the run copies in
    QString profileName;   // Replace: the profile's display name
    QString oldName;       // Replace: the scene collection name replaced
    QString newName;       // and the one put in its place
    QString sourceMade;    // Restore: the source backup as the list names it
    QDateTime started;
    qint64 writer = 0; // the process that ran it; 0 in records written before this was kept
    std::vector<RunRecordEntry> entries;
};

// The record of the run that made this backup: the backup folder's name with ".run" added.
QString RunRecordOf(const QString& backupFolder);
// And back: the backup folder beside which a record lies, by the record's name.
QString BackupOfRunRecord(const QString& recordFile);
inline constexpr char kRunRecordSuffix[] = ".run";

// The text of a record and back. The first line names the format and its version; every other line
// is "key: value" with the value percent-encoded, and the last is "end". A reader skips keys it does
// not know, so that a later version may add some; a record of a later format version, or one
// without its end, is refused (nothing). An entry's bytes from before follow it on a line of their
// own, "before: SIZE HASH", which a version that does not know them skips.
QByteArray RunRecordText(const RunRecord& record);
std::optional<RunRecord> ParseRunRecord(const QByteArray& text);

// Writes the record whole or not at all, then syncs its folder, so that it is on the disk before
// the run's first change. Raises platform::Error.
void WriteRunRecord(const RunRecord& record);
// Reads a record file. Raises platform::Error when the file cannot be read, or when it is no record
// this version can read.
RunRecord ReadRunRecord(const QString& recordFile);
// Removes the record and syncs its folder: the run counts as ended only then. Raises platform::Error.
void RemoveRunRecord(const QString& recordFile);

// The hash by which a record knows the bytes a run wrote, and those a file held before.
QByteArray BytesHash(std::string_view bytes);

// Notes, for every entry of a file that was there before the run (rewritten or removed), the size
// and hash of its copy in the run's backup, read one file at a time. Raises platform::Error when a
// copy cannot be read.
void NoteBytesBefore(RunRecord& record);

// Whether these bytes are the entry's bytes from before, as far as the record knows them: true when
// it keeps no size and hash of them.
bool IsBytesBefore(const RunRecordEntry& entry, std::string_view bytes);
