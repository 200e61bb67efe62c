#include "core/collection_keys.h"

#include "core/text_compare.h"

#include <algorithm>

bool IsSceneCollectionKey(std::u16string_view name) {
    return std::ranges::any_of(kSceneCollectionKeys,
                               [name](std::u16string_view key) { return SameTextIgnoringAsciiCase(name, key); });
}
