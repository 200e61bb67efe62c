#pragma once

#include "core/collection_keys.h"
#include "json/json_tree.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// What a name on a Stream Deck button stands for in OBS Studio, and under which setting keys each
// plugin keeps it. Scenes, sources and filters are named only inside a scene collection, and a
// scene and a source may share a name: a name counts as a kind only under that kind's keys of the
// plugin whose action holds it. This table is the one place that says which keys those are.

enum class NameKind : std::uint8_t { SceneCollection, Scene, Source, Filter };

// In the order the window offers them; the scene collection first, as Quorvel always renamed it.
inline constexpr std::array<NameKind, 4> kNameKinds = {NameKind::SceneCollection, NameKind::Scene, NameKind::Source,
                                                       NameKind::Filter};

// "Scene collection", "Scene", "Source or input", "Filter": the kind as a choice of its own.
QString NameKindTitle(NameKind kind);

// "scene collection", "scene", "source", "filter": the kind inside a sentence ("the new scene name").
QString NameKindWord(NameKind kind);

// One setting key and the kind of name its value is.
struct NameKey {
    std::u16string_view key;
    NameKind kind;
    // The value is the collection's name followed by the name, the collection under
    // kLegacyCollectionKey beside it (the OBS Studio plugin's older settings' ids, collection_keys.h).
    bool collectionPrefixed = false;
    // Values that the plugin writes under the key but that name nothing (a placeholder, a word of
    // its own); nullptr: every non-empty text is a name.
    bool (*namesNothing)(std::u16string_view value) = nullptr;
};

// The OBS Studio plugin's text for a source it could not look up, the collection not loaded:
// "Unknown (Load collection Show to load)".
bool IsObsPluginPlaceholder(std::u16string_view value);
// The multi-instance controller's screenshot of the program output rather than of a scene or source.
bool IsScreenshotOfOutput(std::u16string_view value);

// The actions of one plugin (or one action of it) and where their settings keep names. Keys and
// UUIDs are compared exactly: the plugins read their settings by these very keys, so a pair under
// another letter case is not the name the button uses.
struct ActionNameRule {
    std::u16string_view uuid; // the action's UUID, or with `uuidIsPrefix` the start of every UUID of the plugin
    bool uuidIsPrefix = false;
    // A key may be listed for two kinds where the plugin lets it name either (a scene or a source).
    std::span<const NameKey> keys;
    std::u16string_view collectionKey; // the pair beside the names that names their collection; empty: none
    // Not empty: the names lie one level down, in objects under this text followed by a number
    // ("params1", "params2", ...), one per OBS instance the action controls.
    std::u16string_view instancePrefix;
    // Pairs that hold names too but are no choice of the user's (lists the plugin caches for its
    // settings page): no key above may ever reach them, and Replace leaves them as they are.
    std::span<const std::u16string_view> leftAlone;
};

namespace name_rule_keys {
// The OBS Studio plugin's actions keep the older settings' ids until the Stream Deck application
// loads the button and the plugin rewrites them; until then they are what the button uses.
inline constexpr NameKey kOlderSceneId = {kLegacyPrefixedIdKeys[0], NameKind::Scene, true, nullptr};
inline constexpr NameKey kOlderSourceId = {kLegacyPrefixedIdKeys[1], NameKind::Source, true, nullptr};

inline constexpr std::array<NameKey, 3> kObsScene = {
    {{u"scene", NameKind::Scene, false, nullptr}, kOlderSceneId, kOlderSourceId}};
// "sceneitemid" beside them is OBS Studio's number for the item, no name.
inline constexpr std::array<NameKey, 6> kObsSource = {
    {{u"scene", NameKind::Scene, false, nullptr},
     {u"sceneitemscene", NameKind::Scene, false, nullptr},
     {u"toplevelscene", NameKind::Scene, false, nullptr},
     {u"sceneitemname", NameKind::Source, false, &IsObsPluginPlaceholder},
     kOlderSceneId,
     kOlderSourceId}};
// The audio mixer and the media source name their source alike.
inline constexpr std::array<NameKey, 3> kObsNamedSource = {
    {{u"source", NameKind::Source, false, nullptr}, kOlderSceneId, kOlderSourceId}};
inline constexpr std::array<NameKey, 4> kObsFilterState = {{{u"source", NameKind::Source, false, nullptr},
                                                            {u"filter", NameKind::Filter, false, nullptr},
                                                            kOlderSceneId,
                                                            kOlderSourceId}};
inline constexpr std::array<NameKey, 2> kObsLegacy = {{kOlderSceneId, kOlderSourceId}};
// The OBS tools plugin names them so.
inline constexpr std::array<NameKey, 4> kNamedByName = {{{u"sceneName", NameKind::Scene, false, nullptr},
                                                         {u"sourceName", NameKind::Source, false, nullptr},
                                                         {u"inputName", NameKind::Source, false, nullptr},
                                                         {u"filterName", NameKind::Filter, false, nullptr}}};
// The multi-instance OBS controller too, and besides: the capture device its "refresh" action
// restarts, and the scene or source its screenshot action captures.
inline constexpr std::array<NameKey, 7> kMultiObs = {
    {{u"sceneName", NameKind::Scene, false, nullptr},
     {u"sourceName", NameKind::Source, false, nullptr},
     {u"inputName", NameKind::Source, false, nullptr},
     {u"filterName", NameKind::Filter, false, nullptr},
     {u"deviceName", NameKind::Source, false, nullptr},
     {u"screenshotTarget", NameKind::Scene, false, &IsScreenshotOfOutput},
     {u"screenshotTarget", NameKind::Source, false, &IsScreenshotOfOutput}}};
inline constexpr std::array<std::u16string_view, 4> kObsToolsCachedLists = {u"scenes", u"sources", u"filters",
                                                                            u"inputs"};
} // namespace name_rule_keys

// Every field is written in every row, so that each row reads as the whole of what it says.
inline constexpr std::array<ActionNameRule, 8> kActionNameRules = {{
    // The OBS Studio plugin.
    {.uuid = u"com.elgato.obsstudio.scene",
     .uuidIsPrefix = false,
     .keys = name_rule_keys::kObsScene,
     .collectionKey = {},
     .instancePrefix = {},
     .leftAlone = {}},
    {.uuid = u"com.elgato.obsstudio.source",
     .uuidIsPrefix = false,
     .keys = name_rule_keys::kObsSource,
     .collectionKey = u"collection",
     .instancePrefix = {},
     .leftAlone = {}},
    {.uuid = u"com.elgato.obsstudio.source.media",
     .uuidIsPrefix = false,
     .keys = name_rule_keys::kObsNamedSource,
     .collectionKey = u"collection",
     .instancePrefix = {},
     .leftAlone = {}},
    {.uuid = u"com.elgato.obsstudio.mixeraudio",
     .uuidIsPrefix = false,
     .keys = name_rule_keys::kObsNamedSource,
     .collectionKey = {},
     .instancePrefix = {},
     .leftAlone = {}},
    {.uuid = u"com.elgato.obsstudio.filter.state",
     .uuidIsPrefix = false,
     .keys = name_rule_keys::kObsFilterState,
     .collectionKey = {},
     .instancePrefix = {},
     .leftAlone = {}},
    // The same plugin's older settings.
    {.uuid = u"com.elgato.streamdeck.obs.",
     .uuidIsPrefix = true,
     .keys = name_rule_keys::kObsLegacy,
     .collectionKey = kLegacyCollectionKey,
     .instancePrefix = {},
     .leftAlone = {}},
    // The widely used OBS tools plugin; only its "Set Scene Collection" action holds a collection.
    {.uuid = u"com.barraider.obstools.",
     .uuidIsPrefix = true,
     .keys = name_rule_keys::kNamedByName,
     .collectionKey = u"sceneCollectionName",
     .instancePrefix = {},
     .leftAlone = name_rule_keys::kObsToolsCachedLists},
    // The multi-instance OBS controller.
    {.uuid = u"dev.theca11.multiobs.",
     .uuidIsPrefix = true,
     .keys = name_rule_keys::kMultiObs,
     .collectionKey = {},
     .instancePrefix = u"params",
     .leftAlone = {}},
}};

// The rule for an action of this UUID; nullptr for an action that holds none of these names.
const ActionNameRule* ActionNameRuleOf(std::u16string_view uuid);

// One pair of an action's settings that holds a name of the asked kind. The views point into the
// document, which must outlive them.
struct NamePair {
    json::TJSONPair* pair = nullptr; // where RenameNamePair gives it its new value
    NameKind kind = NameKind::Scene;
    std::u16string_view key;
    std::u16string_view value; // the pair's whole text
    // The collection that the settings holding the pair name; none when they name none, which is
    // not the same as naming another one.
    std::optional<std::u16string_view> collection;
    // The value is the collection's name followed by the name (the older settings' ids).
    bool collectionPrefixed = false;
    // A filter: the source (or scene) that the same settings name, whose filter it is; none when
    // they name none. OBS Studio names filters per source, so "Compressor" on the microphone and
    // "Compressor" on the desktop audio are two filters.
    std::optional<std::u16string_view> filterSource;

    // The name itself: for a prefixed id, the text after the collection's name.
    std::u16string_view Name() const { return collectionPrefixed ? value.substr(collection->size()) : value; }
};

// The pairs of `kind` in the settings of `action` (an object with "UUID" and "Settings", as a page
// lists them), in document order. Only string values that name something count: an empty one is a
// choice not made yet. A scene collection is named under the same keys by every plugin and outside
// buttons too, so that kind keeps its walk of every pair (collection_pair_walk.h) and gives none here.
std::vector<NamePair> NamePairsOf(json::TJSONObject& action, NameKind kind);

// The source `found` (a filter) sits on, as the names list and Replace compare it: ASCII case
// ignored, as names are; an empty `source` stands for none.
bool OnFilterSource(const NamePair& found, std::u16string_view source);

// A name whose settings name `named` (none: no collection) belongs to the OBS collection
// `obsCollection`: they name that one (ASCII case ignored, as names are compared) or none. With no
// collection chosen only names that name none belong.
bool InObsCollection(std::optional<std::u16string_view> named, std::u16string_view obsCollection);

// Gives the found pair `newName` in place of its name: for a prefixed id the collection's part is
// kept as it was written. Nothing else in the document changes.
void RenameNamePair(json::TJSONDocument& document, const NamePair& found, std::u16string_view newName);
