#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed with everything in it when the test ends, whatever the
// test did to it: entries without permissions or with Windows' read-only, hidden or system marks go
// too, links are removed without being followed, and trees deeper than Windows' classic path limit
// go as well.
class TempFolder {
public:
    // A folder under the system's temporary folder.
    TempFolder() : TempFolder(fs::temp_directory_path()) {}
    // A folder under `parent`, for places the program derives itself (a user's home on Windows).
    explicit TempFolder(const fs::path& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    // The folder's path as the platform functions take paths.
    std::u16string text() const { return path_.u16string(); }
    // A path below the folder in that form: `relative` is joined on with the system's delimiter, as it is.
    std::u16string operator/(std::u16string_view relative) const;

private:
    fs::path path_;
};

} // namespace test_support
