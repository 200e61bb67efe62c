#pragma once

#include <string>

namespace platform {

// The value of an environment variable, or the empty text when it is not set.
std::u16string GetEnvironmentVariable(const std::u16string& name);

} // namespace platform
