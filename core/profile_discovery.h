#pragma once

#include "json/json_tree.h"

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

// The value text of the first top-level pair whose name equals `name` ignoring ASCII case; the
// empty text when the value is no object or holds no such pair. Nested objects are not searched.
QString TopLevelValueText(const json::TJSONValue* value, std::u16string_view name);

// The display name of the profile whose manifest this is (its top-level "name"), or nothing when
// the file is not JSON. Raises the reading error, and "Invalid class typecast" for a root that is
// no object.
std::optional<QString> ReadProfileName(const QString& manifestPath);

// What a profile's manifest says of the profile: its display name, as ReadProfileName gives it, and
// the model of the device it is for ("Device": {"Model": ...} in ProfilesV2 and V3, "DeviceModel"
// in the oldest layout; pair names in any ASCII case), empty when it names none. Nothing when the
// file is not JSON; raises as ReadProfileName.
struct ProfileHeader {
    QString name;
    QString deviceModel;
};
std::optional<ProfileHeader> ReadProfileHeader(const QString& manifestPath);

// The device model as the user knows it: "Stream Deck XL" for "20GAT9901"; "device " and the model
// as the manifest writes it for a model not known here; "no device" for none.
QString DeviceModelName(const QString& model);

// One profile of the list, as far as telling it from the others goes.
struct ListedProfile {
    QString name;
    QString deviceModel;
    QString manifestPath;
};

// For each profile, what tells it apart from the others listed under the same name: its device
// where their devices differ, and its folder where its device does not (a long folder name by its
// first 8 characters and "…" where those tell it apart); "Stream Deck XL, folder 59733064…". Empty
// for a name listed once.
std::vector<QString> ProfileDistinctions(const std::vector<ListedProfile>& profiles);
