/*
 * Copies UTF-16 units one for one between the two Windows string types, validating nothing.
 */
#include "system_text.h"

namespace platform {

#ifdef _WIN32
std::wstring ToWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}
std::u16string FromWide(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}
#endif

} // namespace platform
