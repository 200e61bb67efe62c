/*
 * Turns the record of settled OBS names into line-based text and back, and looks after its file on
 * disk. ObsNameRecordText and ParseObsNameRecord are a pair: a key or field changed in one must
 * change in the other. LoadObsNameRecord reads and parses the file and moves aside one it cannot
 * take, so that a later SaveObsNameRecord does not replace it; when even that fails it clears
 * `writable`, which the caller must check, as SaveObsNameRecord does not. Equal records must give
 * equal text, since the caller compares texts to decide whether to write.
 */
#include "core/obs_renames/obs_name_record.h"

#include "core/clock.h"
#include "core/message_text.h"
#include "core/obs_renames/obs_renames_texts.h"
#include "core/paths.h"
#include "core/qt_text.h"
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folders.h"

#include <QFile>
#include <QList>
#include <array>
#include <string>
#include <utility>

namespace {

constexpr char kFormat[] = "Quorvel OBS names";
constexpr int kVersion = 1;

using KindName = std::pair<ObsItemKind, const char*>;
// One table serves both directions, so a kind is read back under the word it was written with.
// Collection has no entry, so an item line that names it is refused.
constexpr std::array<KindName, 4> kKindNames{{
    {ObsItemKind::Scene, "scene"},
    {ObsItemKind::Group, "group"},
    {ObsItemKind::Input, "input"},
    {ObsItemKind::Filter, "filter"},
}};

// Percent-encoding leaves only ASCII letters, digits and "-._~" as they are, so no encoded text
// holds a space or line break that would split a field or a line: "Cam 1" becomes "Cam%201".
QByteArray Encoded(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString Decoded(const QByteArray& text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// Written in UTC, so the text does not change with the computer's time zone. Milliseconds are
// kept, so a time read back and written again gives the same bytes.
QByteArray TimeText(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs).toUtf8() : QByteArray("-");
}

// A time as written, or an invalid one for "-"; false for a text that is neither.
bool ParseTime(const QByteArray& text, QDateTime& time) {
    if (text == "-") {
        time = {};
        return true;
    }
    time = QDateTime::fromString(QString::fromUtf8(text), Qt::ISODateWithMs);
    return time.isValid();
}

std::optional<ObsItemKind> KindOf(const QByteArray& text) {
    for (const auto& [kind, name] : kKindNames) {
        if (text == name) {
            return kind;
        }
    }
    return std::nullopt;
}

const char* KindText(ObsItemKind kind) {
    for (const auto& [value, name] : kKindNames) {
        if (value == kind) {
            return name;
        }
    }
    return "input";
}

QByteArray StampText(const std::optional<ObsFileStamp>& stamp) {
    // The size is decimal and the hash hexadecimal: a size of 4096 and a hash of 255 give "4096
    // ff". ParseStamp must use the same bases.
    return stamp ? QByteArray::number(stamp->size) + ' ' + QByteArray::number(stamp->hash, 16) : QByteArray("-");
}

bool ParseStamp(const QByteArray& text, std::optional<ObsFileStamp>& stamp) {
    stamp.reset();
    if (text == "-") {
        return true;
    }
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 2) {
        return false;
    }
    bool sizeOk = false;
    bool hashOk = false;
    // When one number fails, `stamp` is left holding a half-read value; the caller drops it
    // together with the whole parse.
    stamp = ObsFileStamp{.size = parts[0].toULongLong(&sizeOk), .hash = parts[1].toULongLong(&hashOk, 16)};
    return sizeOk && hashOk;
}

// "KIND UUID SOURCE-UUID|- SEEN|- SETTLED-NAME NAME-NOW"
std::optional<ObsRecordItem> ParseItem(const QByteArray& text) {
    // An item whose name has not changed ends in a space, and split keeps the empty part behind
    // it, so six parts come out either way.
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 6) {
        return std::nullopt;
    }
    ObsRecordItem item;
    const std::optional<ObsItemKind> kind = KindOf(parts[0]);
    // The uuid is what later runs match an item by, so an item without one is refused.
    if (!kind || parts[1].isEmpty() || !ParseTime(parts[3], item.seen)) {
        return std::nullopt;
    }
    item.kind = *kind;
    item.uuid = Decoded(parts[1]);
    item.sourceUuid = parts[2] == "-" ? QString() : Decoded(parts[2]);
    item.name = Decoded(parts[4]);
    item.now = parts[5].isEmpty() ? item.name : Decoded(parts[5]);
    return item;
}

QString KeptAsideName(const QString& recordFolder, const Clock& clock) {
    const QString stamp = clock.Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The first name carries no number; a second record kept within the same second gets "-2", a
    // third "-3".
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("obs-names-record.kept-") + stamp +
                             (n > 1 ? QStringLiteral("-") + QString::number(n) : QString()) + QStringLiteral(".txt");
        if (!platform::FileExists(ToPlatformPath(JoinPath(recordFolder, name)))) {
            return name;
        }
    }
}

} // namespace

QString ObsNameRecordFile(const QString& recordFolder) {
    return JoinPath(recordFolder, QStringLiteral("obs-names-record.txt"));
}

QByteArray ObsNameRecordText(const ObsNameRecord& record) {
    QByteArray text = QByteArray(kFormat) + ' ' + QByteArray::number(kVersion) + '\n';
    // The parser cuts each line at its first ": ", so no key may contain that pair of characters.
    const auto line = [&text](const char* key, const QByteArray& value) {
        text += key;
        text += ": ";
        text += value;
        text += '\n';
    };
    line("host", Encoded(record.host));
    // Ownership is by order alone: a collection belongs to the folder line above it, and fields
    // and items to the collection line above them.
    for (const ObsRecordFolder& folder : record.folders) {
        line("folder", Encoded(folder.folder));
        for (const ObsRecordCollection& collection : folder.collections) {
            line("collection", Encoded(collection.name));
            line("last name", Encoded(collection.lastName));
            line("file", Encoded(collection.file));
            line("seen", TimeText(collection.seen));
            QByteArray sources;
            for (const QString& uuid : collection.sourceUuids) {
                // An empty list leaves the value empty; the parser skips the one empty part that
                // split then yields.
                sources += (sources.isEmpty() ? "" : " ") + Encoded(uuid);
            }
            line("sources", sources);
            line("bytes", StampText(collection.stamp));
            for (const ObsRecordItem& item : collection.items) {
                line("item", QByteArray(KindText(item.kind)) + ' ' + Encoded(item.uuid) + ' ' +
                                 (item.sourceUuid.isEmpty() ? QByteArray("-") : Encoded(item.sourceUuid)) + ' ' +
                                 TimeText(item.seen) + ' ' + Encoded(item.name) + ' ' +
                                 (item.now == item.name ? QByteArray() : Encoded(item.now)));
            }
        }
    }
    text += "end\n";
    return text;
}

// Fills the folder and collection opened last as it goes down the lines. One line that is not
// understood refuses the whole text, so the caller gets a complete record or none.
ObsRecordParse ParseObsNameRecord(const QByteArray& text) {
    ObsRecordParse parse;
    QList<QByteArray> lines = text.split('\n');
    const QByteArray head = QByteArray(kFormat) + ' ';
    if (lines.isEmpty() || !lines[0].startsWith(head)) {
        parse.fault = ObsRecordFault::damaged;
        return parse;
    }
    bool ok = false;
    const QByteArray version = lines[0].mid(head.size());
    // The version is judged before the rest, since another version may have other keys or another
    // ending and would otherwise be reported as damaged.
    if (version.toInt(&ok) != kVersion || !ok) {
        parse.fault = ObsRecordFault::otherVersion;
        parse.version = QString::fromUtf8(version);
        return parse;
    }
    // Set ahead, so that every early return below reports damage; only the end of the function
    // clears it.
    parse.fault = ObsRecordFault::damaged;
    // Split gives "end" and then an empty part for the last line break, and both are taken off
    // from the back. Three parts are the least a whole text can have: the first line, "end" and
    // the empty one.
    if (lines.size() < 3 || lines.takeLast() != "" || lines.takeLast() != "end") {
        return parse;
    }
    ObsNameRecord record;
    bool hasHost = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(": ");
        if (colon < 0) {
            return parse;
        }
        const QByteArray key = lines[i].left(colon);
        const QByteArray value = lines[i].mid(colon + 2);
        // Looked up anew for each line, since push_back may move the elements. A new folder line
        // makes it null, so fields that come before that folder's first collection are refused.
        ObsRecordCollection* collection = record.folders.empty() || record.folders.back().collections.empty()
                                              ? nullptr
                                              : &record.folders.back().collections.back();
        if (key == "host") {
            record.host = Decoded(value);
            hasHost = true;
        } else if (key == "folder") {
            record.folders.push_back({.folder = Decoded(value), .collections = {}});
        } else if (key == "collection") {
            if (record.folders.empty()) {
                return parse;
            }
            ObsRecordCollection added;
            added.name = Decoded(value);
            record.folders.back().collections.push_back(std::move(added));
        } else if (!collection) {
            return parse;
        } else if (key == "last name") {
            collection->lastName = Decoded(value);
        } else if (key == "file") {
            collection->file = Decoded(value);
        } else if (key == "seen") {
            if (!ParseTime(value, collection->seen)) {
                return parse;
            }
        } else if (key == "sources") {
            for (const QByteArray& uuid : value.split(' ')) {
                if (!uuid.isEmpty()) {
                    collection->sourceUuids << Decoded(uuid);
                }
            }
        } else if (key == "bytes") {
            if (!ParseStamp(value, collection->stamp)) {
                return parse;
            }
        } else if (key == "item") {
            std::optional<ObsRecordItem> item = ParseItem(value);
            if (!item) {
                return parse;
            }
            collection->items.push_back(std::move(*item));
        } else {
            return parse;
        }
    }
    // Without a host line the record could not be checked against this computer.
    if (!hasHost) {
        return parse;
    }
    parse.fault = ObsRecordFault::none;
    parse.record = std::move(record);
    return parse;
}

ObsRecordLoad LoadObsNameRecord(const QString& recordFolder, const QString& host, const Clock& clock) {
    ObsRecordLoad load;
    const QString file = ObsNameRecordFile(recordFolder);
    // No file is the ordinary first start: an empty record, no note, and saving allowed.
    if (!platform::FileExists(ToPlatformPath(file))) {
        return load;
    }
    try {
        load.text = QByteArray::fromStdString(platform::ReadWholeFile(ToPlatformPath(file)));
    } catch (const platform::Error& error) {
        // What the file holds is unknown, so it is neither moved nor to be replaced.
        load.writable = false;
        load.notes << ObsRecordUnreadableNote(file, OneLine(ErrorText(error)));
        return load;
    }
    ObsRecordParse parse = ParseObsNameRecord(load.text);
    QString why;
    if (parse.fault == ObsRecordFault::damaged) {
        why = ObsRecordDamagedWhy();
    } else if (parse.fault == ObsRecordFault::otherVersion) {
        why = ObsRecordOtherVersionWhy(parse.version);
    } else if (parse.record->host != host) {
        why = ObsRecordOtherHostWhy(parse.record->host);
    } else {
        load.record = std::move(*parse.record);
        return load;
    }
    // QFile::rename never replaces a file that is there.
    const QString keptName = KeptAsideName(recordFolder, clock);
    QFile record(file);
    if (!record.rename(JoinPath(recordFolder, keptName))) {
        // The old record still has its name, and a save would replace it, so saving is barred.
        load.writable = false;
        load.notes << ObsRecordNotKeptNote(file, why, record.errorString());
        return load;
    }
    try {
        platform::SyncFolder(ToPlatformPath(recordFolder));
    } catch (const platform::Error&) {
        // The rename is made; only its durability waits for the system's own flush.
    }
    // The old bytes are no longer in the record's file, so the caller must not compare its new
    // text with them.
    load.text.clear();
    load.notes << ObsRecordKeptNote(file, why, keptName);
    return load;
}

void SaveObsNameRecord(const QString& recordFolder, const QByteArray& text) {
    platform::ForceDirectories(ToPlatformPath(recordFolder));
    const QString file = ObsNameRecordFile(recordFolder);
    platform::WriteWholeFile(ToPlatformPath(file), std::string_view(text.constData(), text.size()));
    // The file's entry belongs to the folder, so the folder is synced after the file is written.
    platform::SyncFolder(ToPlatformPath(recordFolder));
}
