#pragma once

#include "base/utf.h"

#include <string>
#include <string_view>

namespace platform {

// Conversions for texts that cross into or out of the operating system (paths, names, messages).
// Ill-formed input becomes U+FFFD: these are never used on document contents, which the JSON
// engine decodes strictly.
using base::FromUtf8;
using base::ToCodePoints;
using base::ToUtf8;

#ifdef _WIN32
std::wstring ToWide(std::u16string_view text);
std::u16string FromWide(std::wstring_view text);
#endif

} // namespace platform
