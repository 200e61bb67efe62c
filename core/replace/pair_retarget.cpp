/*
 * Renames scene collections, scenes, sources or filters in a parsed JSON tree. RetargetPairs hands
 * a PairRetarget to WalkCollectionPairs, which reports the pairs it meets and numbers those of the
 * chosen kind. The visitor tests each numbered pair against the choice, changes the tree in place
 * with strings made by the document, and collects the numbers of the changed pairs. Take then
 * hands over the result once the walk is done.
 */
#include "core/replace/pair_retarget.h"

#include "core/collection_keys.h"
#include "core/collection_pair_walk.h"
#include "core/qt_text.h"
#include "core/text_compare.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsLegacyCollectionKey(std::u16string_view name) {
    // Decides whether the ids beside a renamed key are looked at too; other collection keys leave
    // their neighbours alone.
    return name.size() == kLegacyCollectionKey.size() && SameTextIgnoringAsciiCase(name, kLegacyCollectionKey);
}

class PairRetarget : public PairVisitor {
public:
    PairRetarget(json::TJSONDocument& document, const RetargetChoice& choice, WorkHooks& hooks)
        : document_(document), choice_(choice), hooks_(hooks) {}

    // Changes nothing in the tree: it only pumps events and logs. The renaming is done in
    // MeetNumbered.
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
    }

    void MeetNumbered(const NumberedPair& numbered) override {
        // Goes by the walk's number, so the checked numbers must come from a walk of the same kind
        // over the same tree. A pair left out here still uses up its number.
        if (!Checked(numbered.number)) {
            return;
        }
        // A numbered pair comes either with keyPair, for a collection key, or with named, for the
        // other kinds; named is read without a test once keyPair is null.
        if (const WalkedPair* met = numbered.keyPair) {
            if (SameTextIgnoringAsciiCase(met->value, choice_.oldName)) {
                json::ReplacePairValue(met->pair, document_.NewString(choice_.newName));
                result_.changed.push_back(numbered.number);
                if (IsLegacyCollectionKey(met->name)) {
                    RetargetLegacyIds(met->holder);
                }
            }
            return;
        }
        // The file may have changed since the analysis: a pair is renamed only while it still holds
        // the name in the collection it was listed for.
        const NamePair& found = *numbered.named;
        if (SameTextIgnoringAsciiCase(found.Name(), choice_.oldName) &&
            InObsCollection(found.collection, choice_.obsCollection) &&
            (choice_.kind != NameKind::Filter || OnFilterSource(found, choice_.filterSource))) {
            RenameNamePair(document_, found, choice_.newName);
            result_.changed.push_back(numbered.number);
        }
    }

    RetargetResult Take() { return std::move(result_); }

private:
    // A null set lets every number through, while an empty one lets none through.
    bool Checked(int number) const { return choice_.checked == nullptr || choice_.checked->contains(number); }

    // The older settings name the scene or source by the collection's name followed by their own:
    // the ids beside a "sceneCollection" this run retargets start with the new name instead, once,
    // whether they come before or after it.
    void RetargetLegacyIds(json::TJSONObject& settings) {
        for (json::TJSONPair& pair : settings.Pairs()) {
            // An id already done is skipped, as the new name may itself start with the old one.
            // With "Main" to "Main 2", "MainCam" becomes "Main 2Cam"; a second pass, when the
            // object holds the key twice in different case, would give "Main 2 2Cam". Pairs are
            // known by address, so they must not move during the walk.
            if (!pair.JsonValue || pair.JsonValue->Kind() != json::JSONKind::String ||
                !IsLegacyPrefixedIdKey(pair.Name()) ||
                std::ranges::find(retargetedIds_, &pair) != retargetedIds_.end()) {
                continue;
            }
            const std::u16string_view id = pair.JsonValue->AsString()->Text();
            if (!StartsWithIgnoringAsciiCase(id, choice_.oldName)) {
                continue;
            }
            // With "Main" to "Live", the id "mainCam" loses its first four characters and becomes
            // "LiveCam". Ignoring ASCII case does not alter the length, so the old name's size
            // fits. The new text is built before the value is replaced, because id is a view into
            // the old one.
            std::u16string retargeted(choice_.newName);
            retargeted.append(id.substr(choice_.oldName.size()));
            json::ReplacePairValue(pair, document_.NewString(retargeted));
            retargetedIds_.push_back(&pair);
            ++result_.olderIds;
        }
    }

    json::TJSONDocument& document_;
    // Held by reference, and its names are views: the choice and the texts behind it must outlive
    // the walk.
    const RetargetChoice& choice_;
    WorkHooks& hooks_;
    RetargetResult result_;
    std::vector<const json::TJSONPair*> retargetedIds_;
};

} // namespace

RetargetResult RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, const RetargetChoice& choice,
                             WorkHooks& hooks) {
    // A missing tree counts as nothing changed, not as an error.
    if (!root) {
        return {};
    }
    PairRetarget retarget(document, choice, hooks);
    WalkCollectionPairs(root, {}, choice.kind, retarget);
    return retarget.Take();
}

RetargetResult RetargetPairs(json::TJSONDocument& document, json::TJSONValue* root, std::u16string_view oldValue,
                             std::u16string_view newValue, WorkHooks& hooks) {
    // The OBS collection and filter source stay empty because MeetNumbered does not read them for
    // pairs that come with a keyPair.
    const RetargetChoice every{.kind = NameKind::SceneCollection,
                               .oldName = oldValue,
                               .newName = newValue,
                               .obsCollection = {},
                               .filterSource = {},
                               .checked = nullptr};
    return RetargetPairs(document, root, every, hooks);
}
