/*
 * Keeps each message in both UTF-16 and UTF-8, converted once at construction.
 */
#include "error.h"

#include "utf.h"

namespace base {

// utf8_ is built from message_, since the parameter is already moved from; message_ must stay
// declared first.
Error::Error(std::u16string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

std::u16string PathSuffix(std::u16string_view path) {
    std::u16string suffix = u"\r\n[";
    suffix += path;
    suffix += u']';
    return suffix;
}

} // namespace base
