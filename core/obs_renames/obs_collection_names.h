#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The names in one OBS Studio scene collection file together with the ids that stay when a name
// changes. Since OBS Studio 29.1 every scene, group, input and filter carries a "uuid" beside its
// "name"; scene items name their source by "source_uuid". A uuid is unique within its file only: a
// duplicated collection keeps the uuids of its groups, audio devices and filters, and gets new ones
// for the sources in its "sources" array.

// What a name names. Groups and the audio devices are sources as much as inputs are; a filter
// belongs to one source.
enum class ObsItemKind : std::uint8_t { Collection, Scene, Group, Input, Filter };

// "scene collection", "scene", "group", "source", "filter": the kind inside a sentence.
QString ObsItemKindWord(ObsItemKind kind);

// What tells one version of a file's bytes from another without keeping them: their size and a
// 64-bit hash. Not proof against a forger, which a collection file need not be.
struct ObsFileStamp {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const ObsFileStamp&) const = default;
};

ObsFileStamp StampOf(std::string_view bytes);

struct ObsNamedItem {
    QString uuid;
    ObsItemKind kind = ObsItemKind::Input;
    QString name;
    QString sourceUuid; // a filter: the uuid of the source it is on; empty otherwise
};

struct ObsCollectionNames {
    QString name; // the collection's, as its menu shows it (ObsCollectionName)
    QString file; // the full path read
    // Every scene, group, input (the audio devices under their own pairs too) and filter that has a
    // uuid and a name, in the file's order, each filter after its source.
    std::vector<ObsNamedItem> items;
    // The uuids of the "sources" array: those a duplicate gets anew, so those that tell one
    // collection from its copy when it turns up under another name.
    QStringList sourceUuids;
    int withoutUuid = 0;               // sources and filters with a name but no uuid (files of OBS Studio before 29.1)
    std::optional<ObsFileStamp> stamp; // the bytes read
};

// Why a collection file gives no names to compare.
enum class ObsNamesProblem : std::uint8_t {
    none,
    unreadable,    // the file could not be read; `detail` says why
    notJson,       // no JSON object
    noUuids,       // sources with names, none with a uuid
    duplicateUuid, // two sources or filters with one uuid; `detail` is the uuid
};

struct ObsNamesRead {
    std::optional<ObsCollectionNames> names; // nothing unless `problem` is none
    ObsNamesProblem problem = ObsNamesProblem::none;
    QString detail;
    QString collectionName; // the collection's name, once the file was read as JSON
};

// Reads the collection file at `file` (a "*.json" or its "*.json.bak").
ObsNamesRead ReadObsCollectionNames(const QString& file);

// The same for the bytes read from `file`.
ObsNamesRead ObsCollectionNamesOf(std::string_view bytes, const QString& file);
