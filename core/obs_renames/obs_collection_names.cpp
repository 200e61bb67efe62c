/*
 * Reads an OBS Studio collection file into a flat list of its named items, each with its uuid,
 * kind and, for filters, the uuid of their source. The bytes are parsed as JSON, then one reader
 * goes through the sources, the groups and the audio devices, sharing a single set of uuids
 * already met. Problems are judged only after all three have been read, and the names are handed
 * over only when there is none.
 */
#include "core/obs_renames/obs_collection_names.h"

#include "core/message_text.h"
#include "core/obs_scene_collections.h"
#include "core/paths.h"
#include "core/qt_text.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "json/json_parse.h"

#include <QSet>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Gives an empty text both for a missing value and for one that is no string, so callers need one
// test. It is a view and not a copy: the document must outlive it.
std::u16string_view TextOf(const json::TJSONObject& object, std::u16string_view name) {
    const json::TJSONValue* value = object.FirstValue(name);
    return value && value->Kind() == json::JSONKind::String ? value->AsString()->Text() : std::u16string_view();
}

const json::TJSONArray* ArrayOf(const json::TJSONObject& object, std::u16string_view name) {
    const json::TJSONValue* value = object.FirstValue(name);
    return value ? value->AsArray() : nullptr;
}

// OBS Studio keeps its audio devices under pairs of their own, numbered from 1, not in "sources".
bool IsAudioDevicePair(std::u16string_view name) {
    // Compared by prefix, so "DesktopAudioDevice1" and "AuxAudioDevice2" both match whatever their
    // number.
    return name.starts_with(u"DesktopAudioDevice") || name.starts_with(u"AuxAudioDevice");
}

// Fills the ObsCollectionNames it was given by reference. One Reader must serve the whole file,
// since repeated uuids are noticed only among the entries it has seen itself.
class Reader {
public:
    explicit Reader(ObsCollectionNames& names) : names_(names) {}

    // A source and its filters; `inSources`: from the "sources" array, where a group may stand too,
    // as OBS Studio wrote them before it had "groups".
    void AddSource(const json::TJSONValue* value, bool inSources) {
        const json::TJSONObject* object = value ? value->AsObject() : nullptr;
        if (!object) {
            return;
        }
        const std::u16string_view id = TextOf(*object, u"id");
        const ObsItemKind kind = id == u"scene"   ? ObsItemKind::Scene
                                 : id == u"group" ? ObsItemKind::Group
                                                  : ObsItemKind::Input;
        const std::u16string_view uuid = TextOf(*object, u"uuid");
        // A source that is not added takes its filters with it: they are neither listed nor
        // counted, as they would have no source uuid to belong to.
        if (!Add(*object, kind, {})) {
            return;
        }
        // Only after Add succeeded, so each uuid listed here also has an entry in `items`.
        if (inSources) {
            names_.sourceUuids << ToQString(uuid);
        }
        if (const json::TJSONArray* filters = ArrayOf(*object, u"filters")) {
            const QString sourceUuid = ToQString(uuid);
            for (const json::TJSONValue* item : filters->Items()) {
                if (const json::TJSONObject* filter = item->AsObject()) {
                    // The result is not needed: a filter that cannot be added is passed over and
                    // the next ones are still read.
                    Add(*filter, ObsItemKind::Filter, sourceUuid);
                }
            }
        }
    }

    // The uuid met twice, if any.
    const QString& Duplicate() const { return duplicate_; }
    // Counts entries with a name, including those turned down for a missing or repeated uuid.
    // Compared with the items added, it tells a file without uuids from an empty one.
    int Named() const { return named_; }

private:
    // True when the entry has a name and a uuid and was added.
    bool Add(const json::TJSONObject& object, ObsItemKind kind, const QString& sourceUuid) {
        const std::u16string_view name = TextOf(object, u"name");
        if (name.empty()) {
            return false;
        }
        ++named_;
        const std::u16string_view uuid = TextOf(object, u"uuid");
        if (uuid.empty()) {
            ++names_.withoutUuid;
            return false;
        }
        QString id = ToQString(uuid);
        if (seen_.contains(id)) {
            // Keeps the first repeated uuid for the message; later ones change nothing.
            if (duplicate_.isEmpty()) {
                duplicate_ = id;
            }
            return false;
        }
        // Must come before the next statement, which moves `id` away.
        seen_.insert(id);
        names_.items.push_back(
            {.uuid = std::move(id), .kind = kind, .name = ToQString(name), .sourceUuid = sourceUuid});
        return true;
    }

    ObsCollectionNames& names_;
    QSet<QString> seen_;
    QString duplicate_;
    int named_ = 0;
};

} // namespace

QString ObsItemKindWord(ObsItemKind kind) {
    switch (kind) {
    case ObsItemKind::Collection:
        return QStringLiteral("scene collection");
    case ObsItemKind::Scene:
        return QStringLiteral("scene");
    case ObsItemKind::Group:
        return QStringLiteral("group");
    case ObsItemKind::Input:
        return QStringLiteral("source");
    case ObsItemKind::Filter:
        return QStringLiteral("filter");
    }
    return {};
}

// The size goes into the starting value, and the rest is read in steps: 20 bytes make two steps of
// eight and four of one. The result serves to notice changes, not as a cryptographic hash.
ObsFileStamp StampOf(std::string_view bytes) {
    // Eight bytes a step, each mixed in by a multiply and a shift: fast enough to cost less than
    // reading the bytes, and it changes with any byte.
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        // Copied with memcpy because the bytes need not be aligned for a 64-bit read. The word
        // takes the machine's byte order, so stamps compare only between machines of the same
        // order.
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    for (; i < bytes.size(); ++i) {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and
        // would flip the upper 56 bits as well.
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 0xC4CEB9FE1A85EC53ull;
        hash ^= hash >> 29;
    }
    return {.size = bytes.size(), .hash = hash};
}

ObsNamesRead ReadObsCollectionNames(const QString& file) {
    std::string bytes;
    try {
        bytes = platform::ReadWholeFile(ToPlatformPath(file));
    } catch (const platform::Error& error) {
        // Nothing was parsed here, so the collection's name stays unset, unlike with the uuid
        // problems found later.
        ObsNamesRead read;
        read.problem = ObsNamesProblem::unreadable;
        read.detail = OneLine(ErrorText(error));
        return read;
    }
    return ObsCollectionNamesOf(bytes, file);
}

ObsNamesRead ObsCollectionNamesOf(std::string_view bytes, const QString& file) {
    ObsNamesRead read;
    json::TJSONDocument document;
    try {
        document = json::ParseJSONBytes(bytes);
    } catch (const platform::Error&) {
        // Bytes that are no UTF-8: no file OBS Studio writes.
    }
    // Bytes that raised an error, and JSON whose top level is an array or a plain value, both end
    // up as null here and are reported as notJson.
    const json::TJSONObject* root = document ? document.Root()->AsObject() : nullptr;
    if (!root) {
        read.problem = ObsNamesProblem::notJson;
        return read;
    }
    ObsCollectionNames names;
    QString fileName = LastPathPart(file);
    // A backup is named after the file it backs up: "Main.json.bak" becomes "Main.json" before the
    // name is worked out.
    if (fileName.endsWith(QStringLiteral(".bak"))) {
        fileName.chop(4);
    }
    names.name = ObsCollectionName(document, fileName);
    // Set before the uuid checks, so that a read that fails on them can still say which collection
    // it was.
    read.collectionName = names.name;
    names.file = file;
    names.stamp = StampOf(bytes);
    Reader reader(names);
    // The three places share the reader's uuids, so one that stands both in "sources" and in
    // "groups" counts as repeated and fails the read.
    if (const json::TJSONArray* sources = ArrayOf(*root, u"sources")) {
        for (const json::TJSONValue* source : sources->Items()) {
            reader.AddSource(source, true);
        }
    }
    if (const json::TJSONArray* groups = ArrayOf(*root, u"groups")) {
        for (const json::TJSONValue* group : groups->Items()) {
            reader.AddSource(group, false);
        }
    }
    // The devices are pairs of the root object itself, so all its pairs are walked and picked by
    // name.
    for (const json::TJSONPair& pair : root->Pairs()) {
        if (IsAudioDevicePair(pair.Name())) {
            reader.AddSource(pair.JsonValue, false);
        }
    }
    // A repeated uuid fails the whole file, since an item could no longer be told by its uuid.
    if (!reader.Duplicate().isEmpty()) {
        read.problem = ObsNamesProblem::duplicateUuid;
        read.detail = reader.Duplicate();
        return read;
    }
    // Three named sources without uuids give Named() 3 and no items, which is a problem; a
    // collection with nothing in it gives 0 and passes. If only some lack a uuid the read
    // succeeds, and `withoutUuid` holds their number.
    if (reader.Named() > 0 && names.items.empty()) {
        read.problem = ObsNamesProblem::noUuids;
        return read;
    }
    read.names = std::move(names);
    return read;
}
