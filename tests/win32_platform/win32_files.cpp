/*
 * Gives the Windows tests their own way to build folders, set attributes and list results through
 * direct Win32 calls. Paths travel as UTF-16 strings and are converted to wide strings just before
 * a system call, and back afterwards. The helpers that change the disk assert their own success,
 * while the listing gives an empty result for a folder it cannot open.
 */
#include "win32_files.h"

#include "platform/system_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

std::wstring W(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}
std::string Utf8(const std::u16string& text) {
    return platform::ToUtf8(text);
}

std::u16string Expand(std::u16string text, const std::u16string& folder) {
    // The search resumes behind the inserted folder, so a "%T" within the folder's own name is not
    // expanded again.
    for (size_t at = text.find(u"%T"); at != std::u16string::npos; at = text.find(u"%T", at + folder.size())) {
        text.replace(at, 2, folder);
    }
    return text;
}

std::u16string U(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

void MakeFolder(const std::u16string& path) {
    ASSERT_TRUE(CreateDirectoryW(W(path).c_str(), nullptr));
}

void AddAttributes(const std::u16string& path, DWORD attributes) {
    DWORD current = GetFileAttributesW(W(path).c_str());
    ASSERT_NE(current, INVALID_FILE_ATTRIBUTES);
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is removed before others are added.
    ASSERT_TRUE(SetFileAttributesW(W(path).c_str(), (current & ~FILE_ATTRIBUTE_NORMAL) | attributes));
    ASSERT_EQ(GetFileAttributesW(W(path).c_str()) & attributes, attributes) << "the file system keeps no attributes";
}

DWORD Attributes(const std::u16string& path) {
    return GetFileAttributesW(W(path).c_str());
}

std::vector<std::u16string> FolderNames(const std::u16string& folder) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((W(folder) + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name != L"." && name != L"..") {
                names.push_back(U(name));
            }
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    // The file system promises no order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::u16string Absolute(const std::u16string& path) {
    wchar_t buffer[32768];
    DWORD length = GetFullPathNameW(W(path).c_str(), 32768, buffer, nullptr);
    return U(std::wstring_view(buffer, length));
}

std::u16string BesideThisTest(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    // Keeps the last separator: "C:\t\a.exe" becomes "C:\t\" plus the name.
    return U(path.substr(0, path.find_last_of(L"\\/") + 1) + name);
}
