#include "core/obs_collection_contents.h"

#include "core/obs_scene_collections.h"
#include "core/paths.h"
#include "core/qt_text.h"
#include "platform/document_files.h"
#include "platform/error.h"
#include "platform/file_io.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <string>
#include <string_view>
#include <utility>

namespace {

QString StringOf(const json::TJSONObject& object, std::u16string_view name) {
    const json::TJSONValue* value = object.FirstValue(name);
    return value && value->Kind() == json::JSONKind::String ? ToQString(value->AsString()->Text()) : QString();
}

// The "name" of each object in the array under `name`, in order.
QStringList NamesInArray(const json::TJSONObject& object, std::u16string_view name) {
    QStringList names;
    const json::TJSONValue* value = object.FirstValue(name);
    if (const json::TJSONArray* array = value ? value->AsArray() : nullptr) {
        for (const json::TJSONValue* item : array->Items()) {
            const json::TJSONObject* entry = item->AsObject();
            if (QString entryName = entry ? StringOf(*entry, u"name") : QString(); !entryName.isEmpty()) {
                names << entryName;
            }
        }
    }
    return names;
}

std::optional<ObsSource> SourceOf(const json::TJSONValue* value) {
    const json::TJSONObject* object = value ? value->AsObject() : nullptr;
    if (!object) {
        return std::nullopt;
    }
    ObsSource source{.name = StringOf(*object, u"name"), .filters = NamesInArray(*object, u"filters")};
    // Only the name is required; a source without a "filters" array is kept with an empty list.
    return source.name.isEmpty() ? std::nullopt : std::optional(source);
}

// OBS Studio keeps its audio devices under these pairs of their own, numbered from 1, not in "sources".
bool IsAudioDevicePair(std::u16string_view name) {
    // Only the start is compared; the number after it is not checked. A matching pair still needs
    // an object with a name before it counts as a device.
    return name.starts_with(u"DesktopAudioDevice") || name.starts_with(u"AuxAudioDevice");
}

void AddUnique(QStringList& names, const QString& name) {
    if (!names.contains(name)) {
        names << name;
    }
}

// Windows and macOS find a file under its name in any letter case; Linux only as written.
#if defined(_WIN32) || defined(__APPLE__)
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// The collection named in the section "[Basic]" of the settings file `file`, the first of each key
// counting, as written; nothing when the file cannot be read or is no UTF-8.
std::optional<ObsActiveCollection> ReadActiveCollection(const QString& file) {
    std::string bytes;
    try {
        bytes = platform::ReadWholeFile(ToPlatformPath(file));
    } catch (const platform::Error&) {
        return std::nullopt; // a settings file that cannot be read names none: the other one, or none, counts
    }
    QStringDecoder utf8(QStringDecoder::Utf8); // drops a byte-order mark at the start
    const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError()) {
        return std::nullopt; // a name read in the wrong encoding would match no button
    }
    ObsActiveCollection active;
    bool nameRead = false;
    bool fileNameRead = false;
    QString section;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed(); // also the CR of a CR LF
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (section != QStringLiteral("Basic") || equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("SceneCollection") && !nameRead) {
            active.name = value;
            nameRead = true;
        } else if (key == QStringLiteral("SceneCollectionFile") && !fileNameRead) {
            active.fileName = value;
            fileNameRead = true;
        }
    }
    return active;
}

} // namespace

std::optional<ObsCollectionContents> ReadObsCollectionContents(const QString& file) {
    json::TJSONDocument document;
    try {
        document = json::LoadJSONFile(ToPlatformPath(file));
    } catch (const platform::Error&) {
        return std::nullopt; // the window says that the check against OBS Studio is off for this file
    }
    const json::TJSONObject* root = document ? document.Root()->AsObject() : nullptr;
    if (!root) {
        return std::nullopt;
    }
    ObsCollectionContents contents;
    contents.name = ObsCollectionName(document, LastPathPart(file));
    const json::TJSONValue* sources = root->FirstValue(u"sources");
    if (const json::TJSONArray* array = sources ? sources->AsArray() : nullptr) {
        for (const json::TJSONValue* item : array->Items()) {
            if (std::optional<ObsSource> source = SourceOf(item)) {
                const QString id = StringOf(*item->AsObject(), u"id");
                const bool isScene = id == QStringLiteral("scene") || id == QStringLiteral("group");
                (isScene ? contents.scenes : contents.inputs).push_back(std::move(*source));
            }
        }
    }
    for (const json::TJSONPair& pair : root->Pairs()) {
        if (IsAudioDevicePair(pair.Name())) {
            if (std::optional<ObsSource> device = SourceOf(pair.JsonValue)) {
                contents.inputs.push_back(std::move(*device));
            }
        }
    }
    contents.sceneOrder = NamesInArray(*root, u"scene_order");
    return contents;
}

QStringList ObsNamesOfKind(const ObsCollectionContents& contents, NameKind kind) {
    QStringList names;
    switch (kind) {
    case NameKind::SceneCollection:
        AddUnique(names, contents.name);
        break;
    case NameKind::Scene:
        for (const ObsSource& scene : contents.scenes) {
            AddUnique(names, scene.name);
        }
        break;
    case NameKind::Source:
        // A name found among both inputs and scenes is listed once, at its place among the inputs.
        for (const auto* list : {&contents.inputs, &contents.scenes}) {
            for (const ObsSource& source : *list) {
                AddUnique(names, source.name);
            }
        }
        break;
    case NameKind::Filter:
        // Filters of different sources may share a name; the name is then listed once, and which
        // source it came from is not kept.
        for (const auto* list : {&contents.scenes, &contents.inputs}) {
            for (const ObsSource& source : *list) {
                for (const QString& filter : source.filters) {
                    AddUnique(names, filter);
                }
            }
        }
        break;
    }
    return names;
}

QStringList ObsFiltersOf(const ObsCollectionContents& contents, const QString& source) {
    QStringList filters;
    for (const auto* list : {&contents.scenes, &contents.inputs}) {
        for (const ObsSource& entry : *list) {
            if (entry.name == source) {
                for (const QString& filter : entry.filters) {
                    AddUnique(filters, filter);
                }
            }
        }
    }
    return filters;
}

std::optional<ObsActiveCollection> ObsActiveCollectionOf(const QString& obsStudioFolder) {
    for (const QString& settings : {QStringLiteral("user.ini"), QStringLiteral("global.ini")}) {
        const std::optional<ObsActiveCollection> active = ReadActiveCollection(JoinPath(obsStudioFolder, settings));
        if (active && (!active->name.isEmpty() || !active->fileName.isEmpty())) {
            return active;
        }
    }
    return std::nullopt;
}

std::optional<QString> ObsActiveCollectionName(const QString& obsStudioFolder,
                                               const std::vector<ObsSceneCollection>& collections) {
    const std::optional<ObsActiveCollection> active = ObsActiveCollectionOf(obsStudioFolder);
    if (!active) {
        return std::nullopt;
    }
    // By the file first, since more than one file may hold a name; the file name as written before
    // the one with ".json" added, so that a file named "X.json.json" is found as written.
    if (!active->fileName.isEmpty()) {
        for (const QString& fileName : {active->fileName, active->fileName + QStringLiteral(".json")}) {
            for (const ObsSceneCollection& collection : collections) {
                if (LastPathPart(collection.file).compare(fileName, kFileNameCase) == 0) {
                    return collection.name;
                }
            }
        }
    }
    if (active->name.isEmpty()) {
        return std::nullopt;
    }
    for (const ObsSceneCollection& collection : collections) {
        if (collection.name == active->name) {
            return collection.name;
        }
    }
    return std::nullopt;
}
