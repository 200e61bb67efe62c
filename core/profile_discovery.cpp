/*
 * Reads a manifest's text, parses it and looks up the display name among the root object's own
 * pairs.
 */
#include "core/profile_discovery.h"

#include "core/paths.h"
#include "core/text_compare.h"
#include "platform/document_files.h"
#include "json/json_parse.h"

QString TopLevelValueText(const json::TJSONValue* value, std::u16string_view name) {
    const json::TJSONObject* object = value ? value->AsObject() : nullptr;
    if (!object) {
        return {};
    }
    for (const json::TJSONPair& pair : object->Pairs()) {
        if (!pair.JsonString || !SameTextIgnoringAsciiCase(pair.Name(), name)) {
            continue;
        }
        // The first match ends the search even when it has no value, so a later duplicate is not
        // consulted.
        return pair.JsonValue ? QString::fromStdU16String(pair.JsonValue->Value()) : QString();
    }
    return {};
}

std::optional<QString> ReadProfileName(const QString& manifestPath) {
    const json::TJSONDocument tree = json::ParseJSONValue(json::ReadJSONFileText(ToPlatformPath(manifestPath)));
    const json::TJSONObject* manifest = json::RequireObject(tree); // raises for a root that is no object
    // Nothing stands for a file without a JSON tree; a manifest lacking a name gives an empty text
    // instead.
    if (!manifest) {
        return std::nullopt;
    }
    return TopLevelValueText(manifest, u"name");
}
