/*
 * Finds the names of scenes, sources and filters in a button's settings and gives them new ones.
 * NamePairsOf looks up the plugin's rule by the action's UUID, goes to the settings object, or to
 * each numbered instance inside it, and lets AddPairsOf collect the pairs whose key the rule lists
 * for the asked kind. Each find also carries the collection and filter source named beside it,
 * which OnFilterSource and InObsCollection compare. RenameNamePair writes through the pointer in
 * the find, so the document must still be alive then.
 */
#include "core/name_kinds.h"

#include "core/collection_keys.h"
#include "core/text_compare.h"

#include <algorithm>
#include <string>

QString NameKindTitle(NameKind kind) {
    switch (kind) {
    case NameKind::SceneCollection:
        return QStringLiteral("Scene collection");
    case NameKind::Scene:
        return QStringLiteral("Scene");
    case NameKind::Source:
        return QStringLiteral("Source or input");
    case NameKind::Filter:
        return QStringLiteral("Filter");
    }
    // Reached only by a value outside the enumerators. Without a default case the compiler can
    // warn when a kind is added and not handled here.
    return {};
}

QString NameKindWord(NameKind kind) {
    switch (kind) {
    case NameKind::SceneCollection:
        return QStringLiteral("scene collection");
    case NameKind::Scene:
        return QStringLiteral("scene");
    case NameKind::Source:
        return QStringLiteral("source");
    case NameKind::Filter:
        return QStringLiteral("filter");
    }
    return {};
}

bool IsObsPluginPlaceholder(std::u16string_view value) {
    // The collection's name stands between the two fixed parts, so both ends are tested and the
    // middle is left open.
    return value.starts_with(u"Unknown (Load collection ") && value.ends_with(u" to load)");
}

bool IsScreenshotOfOutput(std::u16string_view value) {
    return value == u"Output";
}

const ActionNameRule* ActionNameRuleOf(std::u16string_view uuid) {
    const auto rule = std::ranges::find_if(kActionNameRules, [uuid](const ActionNameRule& r) {
        // The first matching row wins. Rows without a prefix need the whole UUID, so
        // "com.elgato.obsstudio.source" does not take the actions of
        // "com.elgato.obsstudio.source.media", which has its own row.
        return r.uuidIsPrefix ? uuid.starts_with(r.uuid) : uuid == r.uuid;
    });
    return rule == kActionNameRules.end() ? nullptr : &*rule;
}

namespace {

// The value of the first pair named `name` exactly, when it is an object.
json::TJSONObject* ObjectUnder(json::TJSONObject& object, std::u16string_view name) {
    json::TJSONValue* value = object.FirstValue(name);
    return value != nullptr ? value->AsObject() : nullptr;
}

// The text of a pair that names something: a string, not empty.
std::optional<std::u16string_view> NameText(const json::TJSONPair& pair) {
    if (!pair.JsonValue || pair.JsonValue->Kind() != json::JSONKind::String) {
        return std::nullopt;
    }
    const std::u16string_view text = pair.JsonValue->AsString()->Text();
    return text.empty() ? std::nullopt : std::optional(text);
}

std::optional<std::u16string_view> TextUnder(const json::TJSONObject& settings, std::u16string_view key) {
    for (const json::TJSONPair& pair : settings.Pairs()) {
        if (pair.Name() == key) {
            // The first pair with this key decides: if its value is empty or no string, a later
            // duplicate is not tried.
            return NameText(pair);
        }
    }
    return std::nullopt;
}

// The name under the first of the rule's plain keys of `kind` that the settings hold one under, in the
// table's order, placeholders passed over.
std::optional<std::u16string_view> FirstNameOf(const json::TJSONObject& settings, const ActionNameRule& rule,
                                               NameKind kind) {
    for (const NameKey& key : rule.keys) {
        // A prefixed id holds the collection's name as well as the source's, so it cannot serve as
        // a plain source name here.
        if (key.kind != kind || key.collectionPrefixed) {
            continue;
        }
        const std::optional<std::u16string_view> text = TextUnder(settings, key.key);
        if (text && !(key.namesNothing && key.namesNothing(*text))) {
            return text;
        }
    }
    return std::nullopt;
}

// A filter's settings name its source; a scene's filter, the scene.
std::optional<std::u16string_view> FilterSourceOf(const json::TJSONObject& settings, const ActionNameRule& rule) {
    // The source goes first because it is the nearer owner: with both "sourceName" and "sceneName"
    // present, the filter counts as the source's.
    if (std::optional<std::u16string_view> source = FirstNameOf(settings, rule, NameKind::Source)) {
        return source;
    }
    return FirstNameOf(settings, rule, NameKind::Scene);
}

// Appends the pairs of one settings object. The collections and the filter's source are read once
// up front, since they hold for all pairs of that object wherever they stand in it.
void AddPairsOf(json::TJSONObject& settings, const ActionNameRule& rule, NameKind kind, std::vector<NamePair>& pairs) {
    const std::optional<std::u16string_view> collection =
        rule.collectionKey.empty() ? std::nullopt : TextUnder(settings, rule.collectionKey);
    const std::optional<std::u16string_view> olderCollection = TextUnder(settings, kLegacyCollectionKey);
    const std::optional<std::u16string_view> filterSource =
        kind == NameKind::Filter ? FilterSourceOf(settings, rule) : std::nullopt;
    for (json::TJSONPair& pair : settings.Pairs()) {
        // The kind is part of the match because a key may be listed twice: "screenshotTarget" is
        // found when scenes are asked for and again when sources are.
        const auto key =
            std::ranges::find_if(rule.keys, [&](const NameKey& k) { return k.key == pair.Name() && k.kind == kind; });
        if (key == rule.keys.end()) {
            continue;
        }
        const std::optional<std::u16string_view> text = NameText(pair);
        if (!text || (key->namesNothing && key->namesNothing(*text))) {
            continue;
        }
        NamePair found{.pair = &pair,
                       .kind = kind,
                       .key = pair.Name(),
                       .value = *text,
                       .collection = key->collectionPrefixed ? olderCollection : collection,
                       .collectionPrefixed = false,
                       .filterSource = filterSource};
        // The plugin takes the collection's name off only where the id starts with it; an id that
        // does not is the name itself.
        if (key->collectionPrefixed && olderCollection && StartsWithIgnoringAsciiCase(*text, *olderCollection)) {
            // The prefix already matched and ASCII case does not change the length, so equal sizes
            // mean nothing follows the collection's name.
            if (text->size() == olderCollection->size()) {
                continue; // the collection alone: no name chosen
            }
            // With collection "Show" and id "ShowIntro", value stays "ShowIntro" and Name() cuts
            // off four characters to give "Intro".
            found.collectionPrefixed = true;
        }
        pairs.push_back(found);
    }
}

// "params" followed by one or more digits, as the controller numbers its OBS instances.
bool IsInstanceName(std::u16string_view name, std::u16string_view prefix) {
    // The bare prefix is refused here, since all_of below is true for an empty rest. "params12"
    // passes, "params" and "params1a" do not.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) {
        return false;
    }
    return std::ranges::all_of(name.substr(prefix.size()), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::vector<NamePair> NamePairsOf(json::TJSONObject& action, NameKind kind) {
    std::vector<NamePair> pairs;
    if (kind == NameKind::SceneCollection) {
        return pairs;
    }
    const ActionNameRule* rule = nullptr;
    for (const json::TJSONPair& pair : action.Pairs()) {
        // The first "UUID" pair that holds a string settles the rule, even if no row matches it.
        if (pair.Name() == u"UUID" && pair.JsonValue && pair.JsonValue->Kind() == json::JSONKind::String) {
            rule = ActionNameRuleOf(pair.JsonValue->AsString()->Text());
            break;
        }
    }
    json::TJSONObject* settings = rule ? ObjectUnder(action, u"Settings") : nullptr;
    if (!settings) {
        return pairs;
    }
    // The rule is not null from here on, because settings are looked up only when a rule was
    // found.
    if (rule->instancePrefix.empty()) {
        AddPairsOf(*settings, *rule, kind, pairs);
        return pairs;
    }
    for (json::TJSONPair& instance : settings->Pairs()) {
        json::TJSONObject* params = instance.JsonValue ? instance.JsonValue->AsObject() : nullptr;
        if (params && IsInstanceName(instance.Name(), rule->instancePrefix)) {
            // Each instance is read as settings of its own, so a filter in "params2" is never tied
            // to a source named in "params1".
            AddPairsOf(*params, *rule, kind, pairs);
        }
    }
    return pairs;
}

bool OnFilterSource(const NamePair& found, std::u16string_view source) {
    // A filter without a source matches only the empty `source`.
    return found.filterSource ? SameTextIgnoringAsciiCase(*found.filterSource, source) : source.empty();
}

bool InObsCollection(std::optional<std::u16string_view> named, std::u16string_view obsCollection) {
    return !named || (!obsCollection.empty() && SameTextIgnoringAsciiCase(*named, obsCollection));
}

void RenameNamePair(json::TJSONDocument& document, const NamePair& found, std::u16string_view newName) {
    std::u16string text;
    if (found.collectionPrefixed) {
        // The prefix is cut from the value, not copied from the collection, so its letter case
        // survives: "showIntro" in collection "Show", renamed to "Outro", becomes "showOutro".
        text = found.value.substr(0, found.collection->size());
    }
    text += newName;
    // The new text is complete before the replacement, as found.value views the text being
    // replaced. `found` itself is not updated, so the new name has to be searched for again.
    json::ReplacePairValue(*found.pair, document.NewString(text));
}
