#pragma once

#include <string>
#include <string_view>

namespace platform {

// Conversions for texts that cross into or out of the operating system (paths, names, messages).
// Ill-formed input becomes U+FFFD: these are never used on document contents, which the JSON
// engine decodes strictly.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// The code points of a UTF-16 text: a surrogate pair gives one, a lone surrogate stays as it is.
std::u32string ToCodePoints(std::u16string_view text);

#ifdef _WIN32
std::wstring ToWide(std::u16string_view text);
std::u16string FromWide(std::wstring_view text);
#endif

} // namespace platform
