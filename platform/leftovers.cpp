#include "platform/leftovers.h"

namespace platform {

namespace {

// Takes one or more digits from the front of `text`.
bool TakeDigits(std::u16string_view& text) {
    std::size_t count = 0;
    while (count < text.size() && text[count] >= u'0' && text[count] <= u'9') {
        ++count;
    }
    text.remove_prefix(count);
    return count > 0;
}

} // namespace

bool IsWriteLeftover(std::u16string_view name) {
    if (!name.starts_with(kWriteLeftoverPrefix)) {
        return false;
    }
    name.remove_prefix(kWriteLeftoverPrefix.size());
    if (!TakeDigits(name) || !name.starts_with(u'-')) {
        return false;
    }
    name.remove_prefix(1);
    return TakeDigits(name) && name == u".tmp";
}

bool IsCopyLeftover(std::u16string_view name) {
    return name.size() == kCopyLeftoverPrefix.size() + 6 && name.starts_with(kCopyLeftoverPrefix);
}

} // namespace platform
