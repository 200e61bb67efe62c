/*
 * Reads an environment variable as UTF-16; an unset one gives empty text.
 */
#include "platform/environment.h"

#include "platform/system_text.h"

#include <cstdlib>

namespace platform {

std::u16string GetEnvironmentVariable(const std::u16string& name) {
    // A NUL would end the name early in c_str() and look up another variable.
    if (name.empty() || name.find(u'\0') != std::u16string::npos || name.find(u'=') != std::u16string::npos) {
        return {};
    }
    const char* value = std::getenv(ToUtf8(name).c_str());
    return value == nullptr ? std::u16string() : FromUtf8(value);
}

} // namespace platform
