#pragma once

#include <QString>
#include <string_view>

// The program's text comparisons, on UTF-16 code units. The fourth kind, the locale-aware one that
// finds a process by its name, is the system's and lives in the platform's process lookup.

// Exact: the same length and the same code units; letter case matters.
bool SameText(std::u16string_view a, std::u16string_view b);

// The same length and the same code units once "a" to "z" are mapped onto "A" to "Z"; no other
// letter folds and no locale is asked, so "Übung" and "übung" differ.
bool SameTextIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

// `part` occurs in `text` at any position, letter case mattering. An empty part occurs nowhere.
bool ContainsText(std::u16string_view text, std::u16string_view part);

// The text with "a" to "z" mapped onto "A" to "Z": two texts have the same key exactly when
// SameTextIgnoringAsciiCase holds, so a set of keys finds repeats in one pass.
QString AsciiFoldKey(const QString& text);
