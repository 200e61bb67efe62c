#pragma once

// Plain file helpers for fixtures and checks: they go straight to the standard library (and, for
// hidden entries, the system), never through the code under test. They throw on failure, which
// fails the test that called them.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

namespace fs = std::filesystem;

// Writes bytes into a file, replacing what it held and creating its missing parent folders.
void WriteBytes(const fs::path& file, std::string_view bytes);
std::string ReadBytes(const fs::path& file);

// The names directly in a folder, sorted: to see what a test left in it.
std::vector<std::string> Names(const fs::path& folder);

// Makes a hidden file or folder named after `base` in `parent` and returns its path: on POSIX a name
// that starts with a dot, on Windows the hidden attribute.
fs::path MakeHiddenFile(const fs::path& parent, const std::string& base, std::string_view bytes);
fs::path MakeHiddenFolder(const fs::path& parent, const std::string& base);

// Joins names onto a folder with the system's delimiter, as the program's listing writes paths.
std::u16string Join(const fs::path& folder, std::initializer_list<std::u16string_view> names);

} // namespace test_support
