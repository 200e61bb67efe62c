#pragma once

// Plain Win32 calls that the Windows tests set up and check with, independent of the code under test.
// The temporary folder and whole-file bytes are the shared ones (temp_folder.h, test_files.h).

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

std::wstring W(std::u16string_view text);
// A path in UTF-8, as the shared file helpers take it.
std::string Utf8(const std::u16string& text);
// The text with every "%T" replaced by the folder.
std::u16string Expand(std::u16string text, const std::u16string& folder);
std::u16string U(std::wstring_view text);

void MakeFolder(const std::u16string& path);
void AddAttributes(const std::u16string& path, DWORD attributes);
DWORD Attributes(const std::u16string& path);
// The names in a folder, "." and ".." left out, sorted; the folder may be given in its "\\?\" form.
std::vector<std::u16string> FolderNames(const std::u16string& folder);
// The system's absolute form of a path.
std::u16string Absolute(const std::u16string& path);
// The path of a program built beside the running test.
std::u16string BesideThisTest(const wchar_t* name);
