/*
 * Picks a text by the kind of the value. For strings and numbers the view points at characters the
 * document holds, so it must not be used after the document is gone.
 */
#include "core/value_text.h"

std::u16string_view ValueTextView(const json::TJSONValue& value) {
    switch (value.Kind()) {
    case json::JSONKind::String:
    case json::JSONKind::Number:
        return value.AsString()->Text();
    case json::JSONKind::True:
        return u"true";
    case json::JSONKind::False:
        return u"false";
    case json::JSONKind::Null:
        return u"null";
    case json::JSONKind::Object:
    case json::JSONKind::Array:
        break;
    }
    return {};
}
