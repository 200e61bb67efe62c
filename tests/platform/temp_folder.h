#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    // The folder's path as the platform functions take it.
    std::u16string text() const { return path_.u16string(); }

private:
    fs::path path_;
};

// Writes bytes into a new file, creating its missing parent folders.
void WriteFile(const fs::path& file, std::string_view bytes);
std::string ReadFile(const fs::path& file);

// Makes a hidden file or folder named after `base` in `parent` and returns its path: on POSIX a name
// that starts with a dot, on Windows the hidden attribute.
fs::path MakeHiddenFile(const fs::path& parent, const std::string& base, std::string_view bytes);
fs::path MakeHiddenFolder(const fs::path& parent, const std::string& base);

// Joins names onto a folder with the platform's delimiter, as the listing writes paths.
std::u16string Join(const fs::path& folder, std::initializer_list<std::u16string_view> names);

} // namespace testing_support
