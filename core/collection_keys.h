#pragma once

#include <array>
#include <string_view>

// The pair names under which a Stream Deck button names the OBS scene collection it acts on. Replace
// rewrites the values of these pairs, whatever the letter case of their names (ASCII only).
inline constexpr std::array<std::u16string_view, 3> kSceneCollectionKeys = {
    // The OBS Studio plugin's actions (Scene, Source, Scene Collection...) since it moved their settings.
    u"collection",
    // The same plugin's settings before that move, and the Streamlabs plugin's scene actions.
    u"sceneCollection",
    // The "Set Scene Collection" action of the widely used OBS tools plugin
    // (com.barraider.obstools.setscenecollection).
    u"sceneCollectionName",
};

// `name` is one of the keys above, ignoring ASCII letter case.
bool IsSceneCollectionKey(std::u16string_view name);

// The OBS Studio plugin's older settings name the scene or source by the collection's name followed
// by its own ("Old ShowIntro"), beside "sceneCollection". The plugin strips the collection's name
// off only when the id starts with the "sceneCollection" value, so where Replace retargets that pair
// these ids get the new name as their start, the rest kept as it is.
inline constexpr std::u16string_view kLegacyCollectionKey = u"sceneCollection";
inline constexpr std::array<std::u16string_view, 2> kLegacyPrefixedIdKeys = {u"sceneId", u"sourceId"};

// `name` is one of kLegacyPrefixedIdKeys, ignoring ASCII letter case.
bool IsLegacyPrefixedIdKey(std::u16string_view name);

// `text` starts with `prefix`, ignoring ASCII letter case.
bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix);
