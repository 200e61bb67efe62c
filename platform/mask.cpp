#include "file_listing.h"
#include "system_text.h"

#include <string>

// Wildcard masks as the file listing understands them, the same on every system:
//   *        any run of characters, the empty run included
//   ?        exactly one character (a surrogate pair counts as one)
//   [set]    one character of the set: single characters and ranges such as a-c; "[!set]" negates it.
//            A "]" right after "[" or "[!" is a member, a "-" first or last is a member; a "[" without
//            its closing "]" stands for itself.
// Only a to z and A to Z fold onto each other, inside sets too; no other letters fold and no locale is
// consulted. A mask ending in ".*" also matches a name without any dot, as Windows does, so "*.*" matches
// every name and "notes.*" matches "notes".

namespace platform {
namespace {

char32_t FoldAscii(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
}

// The other-case partner of an ASCII letter, or the character itself.
char32_t Partner(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return c - (U'a' - U'A');
    }
    if (c >= U'A' && c <= U'Z') {
        return c + (U'a' - U'A');
    }
    return c;
}

bool InRange(char32_t c, char32_t lo, char32_t hi) {
    if (lo > hi) {
        std::swap(lo, hi);
    }
    auto within = [&](char32_t x) { return x >= lo && x <= hi; };
    return within(c) || within(Partner(c));
}

struct SetMatch {
    bool closed;  // false: no closing "]", the "[" is an ordinary character
    bool matches; // the character belongs to the set (after negation)
    size_t next;  // mask position after the set
};

SetMatch MatchSet(const std::u32string& mask, size_t open, char32_t c) {
    size_t j = open + 1;
    bool negate = false;
    if (j < mask.size() && mask[j] == U'!') {
        negate = true;
        ++j;
    }
    const size_t firstMember = j;
    bool found = false;
    while (j < mask.size() && (mask[j] != U']' || j == firstMember)) {
        char32_t lo = mask[j];
        char32_t hi = lo;
        if (j + 2 < mask.size() && mask[j + 1] == U'-' && mask[j + 2] != U']') {
            hi = mask[j + 2];
            j += 3;
        } else {
            j += 1;
        }
        if (InRange(c, lo, hi)) {
            found = true;
        }
    }
    if (j >= mask.size()) {
        return {false, false, open + 1};
    }
    return {true, found != negate, j + 1};
}

bool Match(const std::u32string& name, const std::u32string& mask) {
    constexpr size_t none = std::u32string::npos;
    size_t n = 0;
    size_t m = 0;
    size_t afterStar = none; // mask position after the last "*" seen
    size_t starName = 0;     // name position that "*" was last tried to stop at
    while (n < name.size()) {
        bool advanced = false;
        if (m < mask.size()) {
            const char32_t mc = mask[m];
            if (mc == U'*') {
                afterStar = ++m;
                starName = n;
                continue;
            }
            if (mc == U'?') {
                ++m;
                ++n;
                advanced = true;
            } else if (mc == U'[') {
                const SetMatch set = MatchSet(mask, m, name[n]);
                if (set.closed ? set.matches : name[n] == U'[') {
                    m = set.next;
                    ++n;
                    advanced = true;
                }
            } else if (FoldAscii(mc) == FoldAscii(name[n])) {
                ++m;
                ++n;
                advanced = true;
            }
        }
        if (!advanced) {
            if (afterStar == none) {
                return false;
            }
            // Let the last "*" swallow one more character and try again from there.
            m = afterStar;
            n = ++starName;
        }
    }
    while (m < mask.size() && mask[m] == U'*') {
        ++m;
    }
    return m == mask.size();
}

} // namespace

bool MatchesMask(std::u16string_view name, std::u16string_view mask) {
    const std::u32string n = ToCodePoints(name);
    const std::u32string m = ToCodePoints(mask);
    if (Match(n, m)) {
        return true;
    }
    if (m.size() >= 2 && m.ends_with(U".*") && n.find(U'.') == std::u32string::npos) {
        return Match(n, m.substr(0, m.size() - 2));
    }
    return false;
}

} // namespace platform
