/*
 * Turns a lock holder into the lines of a lock file and back. Parsing starts from an empty holder
 * and fills in the keys it knows, so an unknown line changes nothing.
 */
#include "platform/file_lock.h"

#include "platform/system_text.h"

#include <charconv>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kFirstLine = "Quorvel lock";

// The number that is the whole of `text`; 0 for anything else.
template <typename Number> Number NumberOrZero(std::string_view text) {
    Number number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must reach the end of the text: "12x" gives 0, as does a value too large for the
    // type.
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

} // namespace

std::string LockInfoText(const LockHolder& holder) {
    return std::string(kFirstLine) + "\nprocess " + std::to_string(holder.process) + "\nhost " + ToUtf8(holder.host) +
           "\nsince " + std::to_string(holder.since) + "\n";
}

LockHolder ParseLockInfo(std::string_view text) {
    LockHolder holder;
    if (!text.starts_with(kFirstLine)) {
        return holder;
    }
    // The format line passes through here too; its first word matches no key, so it sets nothing.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes all that is left, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, space);
        const std::string_view value = line.substr(space + 1);
        if (key == "process") {
            holder.process = NumberOrZero<std::uint64_t>(value);
        } else if (key == "host") {
            holder.host = FromUtf8(value);
        } else if (key == "since") {
            holder.since = NumberOrZero<std::int64_t>(value);
        }
    }
    return holder;
}

} // namespace platform
