#include "core/collection_keys.h"

#include "core/text_compare.h"

#include <algorithm>

bool IsSceneCollectionKey(std::u16string_view name) {
    // Asked of every pair name of every file: most names are ruled out by their length alone.
    return std::ranges::any_of(kSceneCollectionKeys, [name](std::u16string_view key) {
        return key.size() == name.size() && SameTextIgnoringAsciiCase(name, key);
    });
}

bool IsLegacyPrefixedIdKey(std::u16string_view name) {
    return std::ranges::any_of(kLegacyPrefixedIdKeys, [name](std::u16string_view key) {
        return key.size() == name.size() && SameTextIgnoringAsciiCase(name, key);
    });
}

bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && SameTextIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}
