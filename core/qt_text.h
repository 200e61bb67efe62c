#pragma once

#include <QString>
#include <string_view>

// The JSON tree and the platform speak UTF-16 views, the window QString: the same code units, so
// crossing over is a copy at most.

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string_view ToView(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}
