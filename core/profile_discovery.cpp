/*
 * Reads a profile's name and device model from its manifest, and works out what to show beside
 * profiles that share a name. Values are looked up among an object's direct pairs, ignoring ASCII
 * case in the pair names, and copied into QStrings, so the header read does not depend on the JSON
 * tree. Telling profiles apart then uses the device's displayed name first and the manifest's
 * parent folder where that is not enough.
 */
#include "core/profile_discovery.h"

#include "core/paths.h"
#include "core/text_compare.h"
#include "platform/document_files.h"
#include "json/json_parse.h"

#include <QStringList>
#include <algorithm>
#include <utility>

QString TopLevelValueText(const json::TJSONValue* value, std::u16string_view name) {
    const json::TJSONObject* object = value ? value->AsObject() : nullptr;
    if (!object) {
        return {};
    }
    for (const json::TJSONPair& pair : object->Pairs()) {
        // A pair without a name string is passed over before its name is asked for.
        if (!pair.JsonString || !SameTextIgnoringAsciiCase(pair.Name(), name)) {
            continue;
        }
        // The first match settles it: when it has no value the result is empty, and a later pair
        // of the same name is not tried.
        return pair.JsonValue ? QString::fromStdU16String(pair.JsonValue->Value()) : QString();
    }
    return {};
}

// Reads the whole header and drops the model, so both functions agree on the name and raise the
// same errors.
std::optional<QString> ReadProfileName(const QString& manifestPath) {
    const std::optional<ProfileHeader> header = ReadProfileHeader(manifestPath);
    if (!header) {
        return std::nullopt;
    }
    return header->name;
}

namespace {

// The value of the first top-level pair whose name equals `name` ignoring ASCII case, or null.
const json::TJSONValue* TopLevelValue(const json::TJSONObject& object, std::u16string_view name) {
    for (const json::TJSONPair& pair : object.Pairs()) {
        if (pair.JsonString && SameTextIgnoringAsciiCase(pair.Name(), name)) {
            // The pointer belongs to the tree, so it may be used only as long as the document
            // lives.
            return pair.JsonValue;
        }
    }
    return nullptr;
}

} // namespace

std::optional<ProfileHeader> ReadProfileHeader(const QString& manifestPath) {
    // `tree` has to stay in scope to the end: `manifest` and `device` below point into it.
    const json::TJSONDocument tree = json::ParseJSONValue(json::ReadJSONFileText(ToPlatformPath(manifestPath)));
    const json::TJSONObject* manifest = json::RequireObject(tree); // raises for a root that is no object
    if (!manifest) {
        return std::nullopt;
    }
    ProfileHeader header{TopLevelValueText(manifest, u"name"), {}};
    const json::TJSONValue* device = TopLevelValue(*manifest, u"Device");
    // An object under "Device" decides alone, even without a "Model": {"Device": {},
    // "DeviceModel": "20GAT9901"} gives an empty model. The old pair is read only when "Device" is
    // missing or no object.
    if (device != nullptr && device->AsObject() != nullptr) {
        header.deviceModel = TopLevelValueText(device, u"Model");
    } else {
        header.deviceModel = TopLevelValueText(manifest, u"DeviceModel");
    }
    return header;
}

// Codes are compared exactly, case included. Two of them share the name "Stream Deck", so
// different models can give the same text; an unknown "X1" becomes "device X1".
QString DeviceModelName(const QString& model) {
    // The models whose codes are known here; any other is named by its code.
    static const std::pair<const char16_t*, const char16_t*> kKnown[] = {
        {u"20GAA9901", u"Stream Deck"},    {u"20GAA9902", u"Stream Deck"},      {u"20GAI9901", u"Stream Deck Mini"},
        {u"20GAT9901", u"Stream Deck XL"}, {u"20GBA9901", u"Stream Deck MK.2"}, {u"VSD/WiFi", u"Stream Deck Mobile"},
    };
    if (model.isEmpty()) {
        return QStringLiteral("no device");
    }
    for (const auto& [code, name] : kKnown) {
        if (model == QStringView(code)) {
            return QString::fromUtf16(name);
        }
    }
    return QStringLiteral("device ") + model;
}

// Compares each profile with all the others; the result has one entry for each profile, at the
// same index.
std::vector<QString> ProfileDistinctions(const std::vector<ListedProfile>& profiles) {
    std::vector<QString> distinctions(profiles.size());
    // The folder that holds the manifest: "ABC" for "p/ABC/manifest.json", and empty for a path of
    // fewer than two names.
    const auto folderOf = [](const ListedProfile& profile) {
        const QStringList names = PathNames(profile.manifestPath);
        return names.size() >= 2 ? names[names.size() - 2] : QString();
    };
    // A long folder name (the application's are UUIDs) by its start, where that tells it apart.
    constexpr qsizetype kFolderStart = 8;
    constexpr qsizetype kLongFolder = 20;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const ListedProfile& profile = profiles[i];
        const QString device = DeviceModelName(profile.deviceModel);
        bool named = false;       // another profile has the name
        bool otherDevice = false; // one of them is for another device
        QStringList sameDevice;   // the folders of those for the same device
        for (std::size_t j = 0; j < profiles.size(); ++j) {
            if (j == i || profiles[j].name != profile.name) {
                continue;
            }
            named = true;
            // Compares the names shown, not the codes: 20GAA9901 and 20GAA9902 would both read
            // "Stream Deck", so such profiles count as the same device and are told apart by
            // folder.
            if (DeviceModelName(profiles[j].deviceModel) != device) {
                otherDevice = true;
            } else {
                sameDevice << folderOf(profiles[j]);
            }
        }
        if (!named) {
            continue;
        }
        QStringList parts;
        // Both parts can apply. Of three profiles with one name, two for the XL and one for the
        // Mini, the XL ones get device and folder, the Mini one its device alone.
        if (otherDevice) {
            parts << device;
        }
        if (!sameDevice.isEmpty()) {
            const QString folder = folderOf(profile);
            const QString start = folder.left(kFolderStart);
            // Shortened only from 21 characters on, and only when no folder in `sameDevice` begins
            // with the same 8. Two folders that both start with "59733064" are shown in full.
            const bool startTellsApart =
                folder.size() > kLongFolder &&
                std::none_of(sameDevice.cbegin(), sameDevice.cend(),
                             [&start](const QString& other) { return other.startsWith(start); });
            parts << QStringLiteral("folder ") + (startTellsApart ? start + QChar(u'\u2026') : folder);
        }
        distinctions[i] = parts.join(QStringLiteral(", "));
    }
    return distinctions;
}
