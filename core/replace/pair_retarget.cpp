#include "core/replace/pair_retarget.h"

#include "core/collection_keys.h"
#include "core/qt_text.h"
#include "core/text_compare.h"
#include "core/value_text.h"

#include <string>

namespace {

class PairRetarget {
public:
    PairRetarget(json::TJSONDocument& document, std::u16string_view oldValue, std::u16string_view newValue,
                 WorkHooks& hooks)
        : document_(document), oldValue_(oldValue), newValue_(newValue), hooks_(hooks) {}

    void Walk(json::TJSONValue* value) {
        if (json::TJSONObject* object = value->AsObject()) {
            const bool legacyRetargeted = RetargetsLegacyCollection(*object);
            for (json::TJSONPair& pair : object->Pairs()) {
                hooks_.ProcessPendingEvents(); // once per pair, so a long rewrite keeps repainting
                if (!pair.JsonValue) {
                    continue;
                }
                const std::u16string_view valueText = ValueTextView(*pair.JsonValue);
                if (hooks_.VerboseLogging()) {
                    hooks_.Logme(QStringLiteral("        ############## ") + ToQString(pair.Name()) +
                                 QStringLiteral(" ### ") + ToQString(valueText));
                }
                if (IsSceneCollectionKey(pair.Name()) && SameTextIgnoringAsciiCase(valueText, oldValue_)) {
                    json::ReplacePairValue(pair, document_.NewString(newValue_));
                    ++replaced_;
                } else if (legacyRetargeted && IsLegacyPrefixedIdKey(pair.Name()) &&
                           pair.JsonValue->Kind() == json::JSONKind::String &&
                           StartsWithIgnoringAsciiCase(valueText, oldValue_)) {
                    std::u16string id(newValue_);
                    id.append(valueText.substr(oldValue_.size()));
                    json::ReplacePairValue(pair, document_.NewString(id));
                    ++replaced_;
                } else {
                    Walk(pair.JsonValue);
                }
            }
        } else if (json::TJSONArray* array = value->AsArray()) {
            for (json::TJSONValue* item : array->Items()) {
                Walk(item);
            }
        }
    }

    int Replaced() const { return replaced_; }

private:
    // The object is an older settings object whose collection this run retargets.
    bool RetargetsLegacyCollection(const json::TJSONObject& object) const {
        for (const json::TJSONPair& pair : object.Pairs()) {
            if (pair.JsonValue && pair.Name().size() == kLegacyCollectionKey.size() &&
                SameTextIgnoringAsciiCase(pair.Name(), kLegacyCollectionKey) &&
                SameTextIgnoringAsciiCase(ValueTextView(*pair.JsonValue), oldValue_)) {
                return true;
            }
        }
        return false;
    }

    json::TJSONDocument& document_;
    std::u16string_view oldValue_;
    std::u16string_view newValue_;
    WorkHooks& hooks_;
    int replaced_ = 0;
};

} // namespace

int RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, std::u16string_view oldValue,
                  std::u16string_view newValue, WorkHooks& hooks) {
    if (!root) {
        return 0;
    }
    PairRetarget retarget(document, oldValue, newValue, hooks);
    retarget.Walk(root);
    return retarget.Replaced();
}
