/*
 * Keeps the record of a run as a small line-based text file beside its backup: builds the text,
 * parses it back, and writes, reads and removes the file. RunRecordText and ParseRunRecord are a
 * pair and have to change together, as do EntryText and ParseEntry. Before a run, NoteBytesBefore
 * fills in sizes and hashes from the finished backup, and then WriteRunRecord stores the result.
 * Recovery later gets it through ReadRunRecord, and IsBytesBefore tells whether a backup copy
 * still holds what was noted.
 */
#include "core/recovery/run_record.h"

#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folder_tree.h"

#include <QCryptographicHash>
#include <QList>
#include <array>
#include <utility>

namespace {

// Both make up the first line, "Quorvel run record 1". The parser takes only this exact version,
// so raising it makes records already on disk unreadable; a new optional key needs no new version,
// as unknown keys are skipped.
constexpr char kFormat[] = "Quorvel run record";
constexpr int kVersion = 1;

using ChangeName = std::pair<RunRecordEntry::Change, const char*>;
// These words are stored on disk, and ParseEntry refuses an entry whose word is not listed. A new
// Change needs a row here, or its entry is written with an empty word and the whole record is
// refused when read.
constexpr std::array<ChangeName, 5> kChangeNames{{
    {RunRecordEntry::Change::rewrite, "rewrite"},
    {RunRecordEntry::Change::create, "create"},
    {RunRecordEntry::Change::remove, "remove"},
    {RunRecordEntry::Change::createFolder, "create-folder"},
    {RunRecordEntry::Change::removeFolder, "remove-folder"},
}};

// Percent-encoding leaves no space, line break or colon in a value, which is what lets the parser
// split on them. A path "My File" becomes "My%20File".
QByteArray Encoded(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString Decoded(const QByteArray& text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// "CHANGE SIZE HASH PATH", or "CHANGE - - PATH" when the bytes lie in the source folder.
QByteArray EntryText(const RunRecordEntry& entry) {
    QByteArray change;
    for (const auto& [value, name] : kChangeNames) {
        if (value == entry.change) {
            change = name;
        }
    }
    // afterSize alone decides for both fields, so size and hash are either both given or both "-".
    const QByteArray size = entry.afterSize ? QByteArray::number(*entry.afterSize) : QByteArray("-");
    const QByteArray hash = entry.afterSize ? entry.afterHash.toHex() : QByteArray("-");
    return change + ' ' + size + ' ' + hash + ' ' + Encoded(entry.path);
}

std::optional<RunRecordEntry> ParseEntry(const QByteArray& text) {
    // The encoded path holds no space, so a well-formed entry has exactly four parts.
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    RunRecordEntry entry;
    bool known = false;
    for (const auto& [value, name] : kChangeNames) {
        if (parts[0] == name) {
            entry.change = value;
            known = true;
        }
    }
    if (!known) {
        return std::nullopt;
    }
    // With "-" both after fields stay unset and the hash part is not looked at. Otherwise a size
    // that is no number, or a hash without hex digits, refuses the entry.
    if (parts[1] != "-") {
        bool ok = false;
        entry.afterSize = parts[1].toLongLong(&ok);
        entry.afterHash = QByteArray::fromHex(parts[2]);
        if (!ok || entry.afterHash.isEmpty()) {
            return std::nullopt;
        }
    }
    entry.path = Decoded(parts[3]);
    return entry;
}

// "SIZE HASH": the bytes before, for the entry just read.
bool ParseBefore(const QByteArray& text, RunRecordEntry& entry) {
    // The entry may be half filled when this gives false; the caller then drops the whole record.
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 2) {
        return false;
    }
    bool ok = false;
    entry.beforeSize = parts[0].toLongLong(&ok);
    entry.beforeHash = QByteArray::fromHex(parts[1]);
    return ok && !entry.beforeHash.isEmpty();
}

} // namespace

QString RunRecordOf(const QString& backupFolder) {
    // The delimiter has to go first: "backups/A/" must give "backups/A.run" beside the folder, not
    // a file ".run" inside it.
    return WithoutOneTrailingDelimiter(backupFolder) + QString::fromLatin1(kRunRecordSuffix);
}

QString BackupOfRunRecord(const QString& recordFile) {
    // Cuts off as many characters as the suffix has without comparing them, so the name passed in
    // must end in ".run".
    return recordFile.chopped(QString::fromLatin1(kRunRecordSuffix).size());
}

QByteArray RunRecordText(const RunRecord& record) {
    QByteArray text = QByteArray(kFormat) + ' ' + QByteArray::number(kVersion) + '\n';
    const auto line = [&text](const char* key, const QByteArray& value) {
        text += QByteArray(key) + ": " + value + '\n';
    };
    line("command", record.command == RunRecord::Command::replace ? "replace" : "restore");
    line("profile folder", Encoded(record.profileFolder));
    line("backup folder", Encoded(record.backupFolder));
    line("source folder", Encoded(record.sourceFolder));
    line("source made", Encoded(record.sourceMade));
    line("profile name", Encoded(record.profileName));
    line("old name", Encoded(record.oldName));
    line("new name", Encoded(record.newName));
    line("started", record.started.toString(Qt::ISODateWithMs).toUtf8());
    // A writer of 0 means unknown and gets no line; parsing then leaves the field at its default,
    // 0.
    if (record.writer > 0) {
        line("writer", QByteArray::number(record.writer));
    }
    for (const RunRecordEntry& entry : record.entries) {
        line("entry", EntryText(entry));
        // Has to come right after its entry, because the parser gives a "before" line to the last
        // entry read.
        if (entry.beforeSize) {
            line("before", QByteArray::number(*entry.beforeSize) + ' ' + entry.beforeHash.toHex());
        }
    }
    text += "end\n";
    return text;
}

std::optional<RunRecord> ParseRunRecord(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    // A whole text ends in "end" and a line break, so the split gives "end" and then an empty
    // part; both are taken off here. A text cut short fails this test. The size is tested first,
    // so that lines[0] still exists afterwards.
    if (lines.size() < 3 || lines.takeLast() != "" || lines.takeLast() != "end") {
        return std::nullopt;
    }
    const QByteArray head = QByteArray(kFormat) + ' ';
    bool ok = false;
    if (!lines[0].startsWith(head) || lines[0].mid(head.size()).toInt(&ok) != kVersion || !ok) {
        return std::nullopt;
    }
    RunRecord record;
    bool hasCommand = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The first ": " parts key and value. The colons in the start time have no space after
        // them, and an empty value still leaves the separator in place.
        const qsizetype colon = lines[i].indexOf(": ");
        if (colon < 0) {
            return std::nullopt;
        }
        const QByteArray key = lines[i].left(colon);
        const QByteArray value = lines[i].mid(colon + 2);
        if (key == "command") {
            hasCommand = value == "replace" || value == "restore";
            record.command = value == "restore" ? RunRecord::Command::restore : RunRecord::Command::replace;
        } else if (key == "profile folder") {
            record.profileFolder = Decoded(value);
        } else if (key == "backup folder") {
            record.backupFolder = Decoded(value);
        } else if (key == "source folder") {
            record.sourceFolder = Decoded(value);
        } else if (key == "source made") {
            record.sourceMade = Decoded(value);
        } else if (key == "profile name") {
            record.profileName = Decoded(value);
        } else if (key == "old name") {
            record.oldName = Decoded(value);
        } else if (key == "new name") {
            record.newName = Decoded(value);
        } else if (key == "started") {
            record.started = QDateTime::fromString(QString::fromUtf8(value), Qt::ISODateWithMs);
        } else if (key == "writer") {
            record.writer = value.toLongLong();
        } else if (key == "entry") {
            std::optional<RunRecordEntry> entry = ParseEntry(value);
            if (!entry) {
                return std::nullopt;
            }
            record.entries.push_back(std::move(*entry));
        } else if (key == "before") {
            // A "before" line with no entry ahead of it has nothing to belong to, so the record is
            // refused.
            if (record.entries.empty() || !ParseBefore(value, record.entries.back())) {
                return std::nullopt;
            }
        }
    }
    // Recovery cannot act without the command and both folders; the other fields may be absent and
    // keep their defaults.
    if (!hasCommand || record.profileFolder.isEmpty() || record.backupFolder.isEmpty()) {
        return std::nullopt;
    }
    return record;
}

void WriteRunRecord(const RunRecord& record) {
    const QString file = RunRecordOf(record.backupFolder);
    const QByteArray text = RunRecordText(record);
    // The file is written before its folder is synced, since the sync is what makes the new name
    // in the folder last through a power cut.
    platform::WriteWholeFile(ToPlatformPath(file), std::string_view(text.constData(), text.size()));
    platform::SyncFolder(ToPlatformPath(ParentFolder(file)));
}

RunRecord ReadRunRecord(const QString& recordFile) {
    std::optional<RunRecord> record =
        ParseRunRecord(QByteArray::fromStdString(platform::ReadWholeFile(ToPlatformPath(recordFile))));
    // Turns a refused text into an error, so callers handle it the same way as a file that cannot
    // be read.
    if (!record) {
        throw platform::Error(u"it was not written by this version of Quorvel");
    }
    return std::move(*record);
}

void RemoveRunRecord(const QString& recordFile) {
    platform::RemoveFile(ToPlatformPath(recordFile));
    platform::SyncFolder(ToPlatformPath(ParentFolder(recordFile)));
}

QByteArray BytesHash(std::string_view bytes) {
    // The record does not say which hash it uses. Another algorithm under the same version would
    // make the hashes in existing records match nothing.
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha1);
}

void NoteBytesBefore(RunRecord& record) {
    for (RunRecordEntry& entry : record.entries) {
        // Created files had no bytes before, and folders have none. The bytes are read from the
        // backup, not the profile folder, so the copy must be finished by now; the record must not
        // be written until this is done, or it lacks the "before" lines.
        if (entry.change == RunRecordEntry::Change::rewrite || entry.change == RunRecordEntry::Change::remove) {
            const std::string bytes =
                platform::ReadWholeFile(ToPlatformPath(JoinPath(record.backupFolder, entry.path)));
            entry.beforeSize = static_cast<qint64>(bytes.size());
            entry.beforeHash = BytesHash(bytes);
        }
    }
}

bool IsBytesBefore(const RunRecordEntry& entry, std::string_view bytes) {
    // The size is compared first, so bytes of another length are turned down without hashing them.
    return !entry.beforeSize ||
           (static_cast<qint64>(bytes.size()) == *entry.beforeSize && BytesHash(bytes) == entry.beforeHash);
}
