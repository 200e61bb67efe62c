#pragma once

#include "json/json_tree.h"

#include <QString>
#include <optional>
#include <string_view>

// The value text of the first top-level pair whose name equals `name` ignoring ASCII case; the
// empty text when the value is no object or holds no such pair. Nested objects are not searched.
QString TopLevelValueText(const json::TJSONValue* value, std::u16string_view name);

// The display name of the profile whose manifest this is (its top-level "name"), or nothing when
// the file is not JSON. Raises the reading error, and "Invalid class typecast" for a root that is
// no object.
std::optional<QString> ReadProfileName(const QString& manifestPath);
