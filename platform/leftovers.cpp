/*
 * Recognises temporary files left by interrupted writes and copies from their names alone, without
 * touching the disk.
 */
#include "platform/leftovers.h"

namespace platform {

namespace {

// Takes a number of one to nineteen digits from the front of `text`.
std::optional<std::uint64_t> TakeNumber(std::u16string_view& text) {
    // Nineteen digits always fit in 64 bits, so the sum cannot overflow; a twentieth digit stays
    // in the text and fails the caller's next check.
    std::size_t count = 0;
    std::uint64_t number = 0;
    while (count < text.size() && count < 19 && text[count] >= u'0' && text[count] <= u'9') {
        number = number * 10 + static_cast<std::uint64_t>(text[count] - u'0');
        ++count;
    }
    text.remove_prefix(count);
    if (count == 0) {
        return std::nullopt;
    }
    return number;
}

} // namespace

std::optional<std::uint64_t> WriterOfLeftover(std::u16string_view name) {
    if (!name.starts_with(kWriteLeftoverPrefix)) {
        return std::nullopt;
    }
    name.remove_prefix(kWriteLeftoverPrefix.size());
    const std::optional<std::uint64_t> writer = TakeNumber(name);
    if (!writer || !name.starts_with(u'-')) {
        return std::nullopt;
    }
    name.remove_prefix(1);
    // The second number only has to be there, and nothing may follow the ending: after the prefix,
    // "12-3.tmp" gives 12, while "12-.tmp" and "12-3.tmp2" give nothing.
    if (!TakeNumber(name) || name != u".tmp") {
        return std::nullopt;
    }
    return writer;
}

bool IsWriteLeftover(std::u16string_view name) {
    return WriterOfLeftover(name).has_value();
}

bool IsCopyLeftover(std::u16string_view name) {
    return name.size() == kCopyLeftoverPrefix.size() + 6 && name.starts_with(kCopyLeftoverPrefix);
}

} // namespace platform
