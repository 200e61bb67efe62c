/*
 * Compares and folds texts one UTF-16 code unit at a time, with AsciiUpper as the one folding rule
 * behind both the comparison and the key.
 */
#include "core/text_compare.h"

namespace {

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

} // namespace

bool SameText(std::u16string_view a, std::u16string_view b) {
    return a == b;
}

bool SameTextIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Equal units skip the folding.
        if (a[i] != b[i] && AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

bool ContainsText(std::u16string_view text, std::u16string_view part) {
    // find gives position 0 for an empty part, hence the separate test.
    return !part.empty() && text.find(part) != std::u16string_view::npos;
}

QString AsciiFoldKey(const QString& text) {
    QString key = text;
    for (QChar& c : key) {
        c = QChar(AsciiUpper(c.unicode()));
    }
    return key;
}
