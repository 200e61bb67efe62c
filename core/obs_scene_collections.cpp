#include "core/obs_scene_collections.h"

#include "core/paths.h"
#include "core/qt_text.h"
#include "platform/document_files.h"
#include "platform/error.h"
#include "platform/file_listing.h"

#include <algorithm>
#include <optional>

namespace {

// The first top-level pair named exactly "name" (OBS Studio writes it so), when its value is a
// non-empty string.
std::optional<QString> NameInside(const json::TJSONDocument& document) {
    const json::TJSONObject* object = document.Root()->AsObject();
    if (!object) {
        return std::nullopt;
    }
    for (const json::TJSONPair& pair : object->Pairs()) {
        if (pair.Name() != u"name") {
            continue;
        }
        if (pair.JsonValue->Kind() != json::JSONKind::String) {
            return std::nullopt;
        }
        const std::u16string_view text = pair.JsonValue->AsString()->Text();
        return text.empty() ? std::nullopt : std::optional<QString>(ToQString(text));
    }
    return std::nullopt;
}

// Nothing for a file that cannot be read or holds no JSON.
std::optional<QString> CollectionName(const QString& folder, const std::u16string& fileName) {
    json::TJSONDocument document;
    try {
        document = json::LoadJSONFile(ToPlatformPath(JoinPath(folder, FromPlatformPath(fileName))));
    } catch (const platform::Error&) {
        return std::nullopt; // an unreadable file names no collection: the list holds those that can be read
    }
    if (!document) {
        return std::nullopt;
    }
    return ObsCollectionName(document, FromPlatformPath(fileName));
}

// Ignoring case first; names that differ only in case keep one fixed order.
bool ComesBefore(const QString& a, const QString& b) {
    const int ignoringCase = QString::compare(a, b, Qt::CaseInsensitive);
    return ignoringCase != 0 ? ignoringCase < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

} // namespace

QString ObsCollectionName(const json::TJSONDocument& document, const QString& fileName) {
    if (std::optional<QString> name = NameInside(document)) {
        return *name;
    }
    return fileName.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) ? fileName.chopped(5) : fileName;
}

std::vector<ObsSceneCollection> ObsSceneCollections(const QString& folder) {
    std::vector<ObsSceneCollection> collections;
    // The mask takes the whole name, so backups such as "Name.json.bak" are not listed.
    std::vector<std::u16string> fileNames =
        platform::ListFolderFileNames(ToPlatformPath(JoinPath(folder, QStringLiteral("*.json"))));
    // In file name order first, so that of files giving the same name the same one is kept every time.
    std::sort(fileNames.begin(), fileNames.end());
    for (const std::u16string& fileName : fileNames) {
        if (std::optional<QString> name = CollectionName(folder, fileName); name && !name->isEmpty()) {
            collections.push_back({*name, JoinPath(folder, FromPlatformPath(fileName))});
        }
    }
    std::stable_sort(
        collections.begin(), collections.end(),
        [](const ObsSceneCollection& a, const ObsSceneCollection& b) { return ComesBefore(a.name, b.name); });
    collections.erase(
        std::unique(collections.begin(), collections.end(),
                    [](const ObsSceneCollection& a, const ObsSceneCollection& b) { return a.name == b.name; }),
        collections.end());
    return collections;
}

QStringList ObsSceneCollectionNames(const QString& folder) {
    QStringList names;
    for (const ObsSceneCollection& collection : ObsSceneCollections(folder)) {
        names << collection.name;
    }
    return names;
}
