#include "temp_folder.h"

#include "test_files.h"

#include <random>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace test_support {

namespace {

#ifdef _WIN32
// Takes the "\\?\" form of the path, so that trees deeper than the classic limit go too. Marks are
// cleared first, since Windows refuses to delete read-only entries. A link (a junction or a symbolic
// link) is removed itself, never followed, so that nothing outside the folder changes.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L'\\' + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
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
        FindClose(search);
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
}
#else
// Entries a test locked (no permissions on a folder, read-only files) are opened up first; links
// are left as they are, so that nothing outside the folder changes.
void RemoveTree(const fs::path& folder) {
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(folder, ignored);
}
#endif

} // namespace

TempFolder::TempFolder(const fs::path& parent) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = parent / ("quorvel-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            // The form the system resolves paths to, so that paths the program builds compare equal.
            path_ = fs::canonical(candidate).make_preferred();
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
#ifdef _WIN32
    RemoveTree(L"\\\\?\\" + path_.wstring());
#else
    RemoveTree(path_);
#endif
}

std::u16string TempFolder::operator/(std::u16string_view relative) const {
    return Join(path_, {relative});
}

} // namespace test_support
