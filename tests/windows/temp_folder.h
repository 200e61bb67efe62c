#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it (whatever its
// attributes) when the test ends.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::u16string& path() const { return path_; }
    // The folder joined with a relative path.
    std::u16string operator/(std::u16string_view relative) const { return path_ + u'\\' + std::u16string(relative); }

private:
    std::u16string path_;
};

std::wstring W(std::u16string_view text);
std::u16string U(std::wstring_view text);

// Plain file helpers that go straight to the system, independent of the code under test.
void WriteBytes(const std::u16string& path, std::string_view bytes);
std::string ReadBytes(const std::u16string& path);
void MakeFolder(const std::u16string& path);
void AddAttributes(const std::u16string& path, DWORD attributes);
DWORD Attributes(const std::u16string& path);
// The names in a folder, "." and ".." left out, sorted.
std::vector<std::u16string> FolderNames(const std::u16string& folder);
// The system's absolute form of a path.
std::u16string Absolute(const std::u16string& path);
