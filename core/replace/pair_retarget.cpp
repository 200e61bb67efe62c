#include "core/replace/pair_retarget.h"

#include "core/collection_keys.h"
#include "core/collection_pair_walk.h"
#include "core/qt_text.h"
#include "core/text_compare.h"
#include "core/value_text.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsLegacyCollectionKey(std::u16string_view name) {
    return name.size() == kLegacyCollectionKey.size() && SameTextIgnoringAsciiCase(name, kLegacyCollectionKey);
}

class PairRetarget : public PairVisitor {
public:
    PairRetarget(json::TJSONDocument& document, std::u16string_view oldValue, std::u16string_view newValue,
                 WorkHooks& hooks)
        : document_(document), oldValue_(oldValue), newValue_(newValue), hooks_(hooks) {}

    void Meet(const WalkedPair& met) override {
        hooks_.ProcessPendingEvents(); // once per pair, so a long rewrite keeps repainting
        json::TJSONPair& pair = met.pair;
        if (!pair.JsonValue) {
            return;
        }
        if (hooks_.VerboseLogging()) {
            hooks_.Logme(QStringLiteral("        ############## ") + ToQString(met.name) + QStringLiteral(" ### ") +
                         ToQString(met.value));
        }
        if (met.key && SameTextIgnoringAsciiCase(met.value, oldValue_)) {
            if (IsLegacyCollectionKey(met.name)) {
                retargetedCollections_.push_back(&pair);
            }
            json::ReplacePairValue(pair, document_.NewString(newValue_));
            ++count_.pairs;
            CountPlace(met);
        } else if (IsLegacyPrefixedIdKey(met.name) && pair.JsonValue->Kind() == json::JSONKind::String &&
                   StartsWithIgnoringAsciiCase(met.value, oldValue_) && RetargetsLegacyCollection(met.holder)) {
            std::u16string id(newValue_);
            id.append(met.value.substr(oldValue_.size()));
            json::ReplacePairValue(pair, document_.NewString(id));
            ++count_.pairs;
        }
    }

    RetargetCount Count() {
        count_.buttons = static_cast<int>(buttons_.size());
        return count_;
    }

private:
    void CountPlace(const WalkedPair& met) {
        if (!met.where.inButton) {
            ++count_.otherPairs;
        } else {
            buttons_.emplace(met.where.controller, std::u16string(met.where.position));
        }
    }

    // The object is an older settings object whose collection this run retargets: one of its
    // "sceneCollection" pairs held the old name, which this walk may have replaced already.
    bool RetargetsLegacyCollection(const json::TJSONObject& object) const {
        for (const json::TJSONPair& pair : object.Pairs()) {
            if (pair.JsonValue && IsLegacyCollectionKey(pair.Name()) &&
                (SameTextIgnoringAsciiCase(ValueTextView(*pair.JsonValue), oldValue_) ||
                 std::ranges::find(retargetedCollections_, &pair) != retargetedCollections_.end())) {
                return true;
            }
        }
        return false;
    }

    json::TJSONDocument& document_;
    std::u16string_view oldValue_;
    std::u16string_view newValue_;
    WorkHooks& hooks_;
    RetargetCount count_;
    std::set<std::pair<QString, std::u16string>> buttons_; // controller and position, as the button list keys them
    std::vector<const json::TJSONPair*> retargetedCollections_;
};

} // namespace

RetargetCount RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, std::u16string_view oldValue,
                            std::u16string_view newValue, WorkHooks& hooks) {
    if (!root) {
        return {};
    }
    PairRetarget retarget(document, oldValue, newValue, hooks);
    WalkCollectionPairs(root, {}, retarget);
    return retarget.Count();
}
