/*
 * Gives each test a private folder on disk and small helpers that build and inspect files in it
 * through Win32 calls. TempFolder picks a name, clears whatever stands there and creates the
 * folder; its destructor deletes the tree again through RemoveTree. Paths are held as UTF-16
 * std::u16string and pass through W and U at each system call. Most helpers report trouble as a
 * Google Test failure, while the constructor throws.
 */
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace {

// Takes the "\\?\" form of the path, so that trees deeper than the classic limit go too. A link is
// removed itself, never followed.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            std::wstring path = folder + L'\\' + name;
            // DeleteFileW refuses a read-only file, so the attributes go first. The checks below
            // use the attributes the search returned, which this call does not alter.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            // Tested before the directory flag, because a link to a folder carries both flags and
            // recursing would delete the target's content. RemoveDirectoryW removes a folder link;
            // when it fails, the entry is deleted as a file link.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                if (!RemoveDirectoryW(path.c_str())) {
                    DeleteFileW(path.c_str());
                }
            } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &data));
        // An open search handle keeps the folder in use, so it is closed before the folder is
        // removed.
        FindClose(search);
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
}

} // namespace

// Copies unit by unit: wchar_t has 16 bits on Windows, so surrogate pairs pass through unchanged.
std::wstring W(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}
std::u16string U(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

TempFolder::TempFolder() {
    static std::atomic<unsigned> counter{0};
    wchar_t base[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, base);
    // When the buffer is too small, the call returns the size it needs instead of a length, which
    // the second test catches.
    if (length == 0 || length > MAX_PATH) {
        throw std::runtime_error("no temporary folder");
    }
    // The process id separates test programs running at once, the counter the folders within one:
    // process 1234 names its third folder "quorvel-test-1234-2".
    std::wstring folder = std::wstring(base, length) + L"quorvel-test-" + std::to_wstring(GetCurrentProcessId()) +
                          L"-" + std::to_wstring(counter++);
    // Process ids are reused, so an earlier run may have left this name behind, and
    // CreateDirectoryW fails on an existing folder.
    RemoveTree(folder);
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
        throw std::runtime_error("cannot create the temporary folder");
    }
    path_ = U(folder);
}

TempFolder::~TempFolder() {
    RemoveTree(L"\\\\?\\" + W(path_));
}

// A failed ASSERT leaves this helper only; the calling test goes on unless it checks for the
// failure.
void WriteBytes(const std::u16string& path, std::string_view bytes) {
    HANDLE file =
        CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create a fixture file";
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the assertion, which would otherwise return with the handle open.
    CloseHandle(file);
    ASSERT_TRUE(ok && written == bytes.size());
}

std::string ReadBytes(const std::u16string& path) {
    HANDLE file = CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // ASSERT macros need a function returning void, so this one records the failure and
        // returns an empty string.
        ADD_FAILURE() << "cannot open a fixture file";
        return {};
    }
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return bytes;
}

void MakeFolder(const std::u16string& path) {
    ASSERT_TRUE(CreateDirectoryW(W(path).c_str(), nullptr));
}

void AddAttributes(const std::u16string& path, DWORD attributes) {
    DWORD current = GetFileAttributesW(W(path).c_str());
    ASSERT_NE(current, INVALID_FILE_ATTRIBUTES);
    // FILE_ATTRIBUTE_NORMAL is valid only alone, so it is dropped before others are added; the
    // rest of the current attributes stay.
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
    // The search order depends on the file system, so sorting makes comparisons repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::u16string Absolute(const std::u16string& path) {
    wchar_t buffer[32768];
    DWORD length = GetFullPathNameW(W(path).c_str(), 32768, buffer, nullptr);
    return U(std::wstring_view(buffer, length));
}
