/*
 * Collects the value texts of matching pairs by walking a tree recursively. FindPairValues runs
 * one PairSearch per call, whose found_ gathers results across the recursion until Take moves them
 * out. Unlike ReadPageContents, it stops at a match: a key pair inside another key pair's value
 * gives one value here but two pairs there.
 */
#include "core/analysis/pair_search.h"

#include "core/collection_keys.h"
#include "core/qt_text.h"
#include "core/text_compare.h"
#include "core/value_text.h"

namespace {

class PairSearch {
public:
    PairSearch(std::u16string_view nameContains, WorkHooks& hooks) : nameContains_(nameContains), hooks_(hooks) {}

    void Search(const json::TJSONValue* node) {
        if (node == nullptr) {
            return;
        }
        if (const json::TJSONArray* array = node->AsArray()) {
            for (const json::TJSONValue* item : array->Items()) {
                Search(item);
            }
            return;
        }
        const json::TJSONObject* object = node->AsObject();
        // A scalar outside a pair, such as a text in an array, has no name to match and is
        // dropped.
        if (object == nullptr) {
            return;
        }
        for (const json::TJSONPair& pair : object->Pairs()) {
            if (pair.JsonValue == nullptr) {
                continue;
            }
            const std::u16string_view pairName = pair.Name();
            const std::u16string_view value = ValueTextView(*pair.JsonValue);
            if (hooks_.VerboseLogging()) {
                hooks_.Logme(QStringLiteral("    \"") + ToQString(pairName) + QStringLiteral("\":\"") +
                             ToQString(value) + QStringLiteral("\""));
            }
            if (ContainsText(pairName, nameContains_) || IsSceneCollectionKey(pairName)) {
                // Text and count are updated together before events are pumped, so they agree
                // whenever outside code runs.
                found_.values.append(ToQString(value));
                ++found_.matchCounter;
                hooks_.ProcessPendingEvents();
                hooks_.ProcessPendingEvents();
            } else {
                Search(pair.JsonValue);
            }
        }
    }

    PairValues Take() { return std::move(found_); }

private:
    // Not a copy: the caller's text must last as long as the search.
    std::u16string_view nameContains_;
    WorkHooks& hooks_;
    PairValues found_;
};

} // namespace

PairValues FindPairValues(const json::TJSONValue* root, std::u16string_view nameContains, WorkHooks& hooks) {
    PairSearch search(nameContains, hooks);
    search.Search(root);
    return search.Take();
}
