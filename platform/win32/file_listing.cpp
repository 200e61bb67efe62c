#include "platform/file_listing.h"

#include <windows.h>

#include "platform/win32/system.h"

namespace platform {

using win32::ApiPath;
using win32::FindGuard;

namespace {

constexpr DWORD kSkippedUnlessAsked = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Hidden and system entries are passed over unless the caller's attributes ask for them.
bool Admitted(DWORD entryAttributes, int wanted) {
    return (entryAttributes & kSkippedUnlessAsked & ~static_cast<DWORD>(wanted)) == 0;
}

// Calls visit(found data) for every entry that the system matches against the pattern, in the order
// the system returns them. A pattern that cannot be searched gives nothing.
template <typename Visit> void Enumerate(const std::u16string& pattern, Visit visit) {
    WIN32_FIND_DATAW data;
    FindGuard search(FindFirstFileExW(ApiPath(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                      FIND_FIRST_EX_LARGE_FETCH));
    if (!search.valid()) {
        return;
    }
    do {
        visit(data);
    } while (FindNextFileW(search.get(), &data));
}

struct Listing {
    std::u16string fileMask;
    int attributes;
    bool storeFullPath;
    bool searchSubfolders;
    int maxDepth;
    std::vector<std::u16string>* list;

    // Without full paths an entry is its bare name (a folder's with the trailing delimiter).
    void Add(const std::u16string& folder, const std::u16string& name, bool isFolder) const {
        std::u16string entry = storeFullPath ? folder + name : name;
        if (isFolder) {
            entry += u'\\';
        }
        list->push_back(std::move(entry));
    }

    void Search(const std::u16string& folder, int depth) const {
        if (searchSubfolders && (maxDepth <= 0 || depth < maxDepth)) {
            Enumerate(folder + u"*.*", [&](const WIN32_FIND_DATAW& data) {
                if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || IsDotEntry(data.cFileName) ||
                    !Admitted(data.dwFileAttributes, attributes)) {
                    return;
                }
                std::u16string name = FromWide(data.cFileName);
                std::u16string subfolder = folder + name + u'\\';
                if (fileMask.empty() || MatchesMask(name, fileMask)) {
                    Add(folder, name, true);
                }
                // Without a depth limit a folder link could lead back up the tree forever, so links
                // are then listed but not entered.
                if (maxDepth > 0 || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                    Search(subfolder, depth + 1);
                }
            });
        }
        if (fileMask.empty()) {
            return; // no pattern names any file
        }
        Enumerate(folder + fileMask, [&](const WIN32_FIND_DATAW& data) {
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                Admitted(data.dwFileAttributes, attributes)) {
                Add(folder, FromWide(data.cFileName), false);
            }
        });
    }
};

} // namespace

void ListMatchingFiles(const std::u16string& mask, int attributes, std::vector<std::u16string>& list,
                       bool storeFullPath, bool searchSubfolders, int maxDepth) {
    list.clear();
    size_t split = mask.find_last_of(u"\\:");
    std::u16string folder = split == std::u16string::npos ? std::u16string() : mask.substr(0, split + 1);
    std::u16string fileMask = mask.substr(folder.size());
    if (!folder.empty() && folder.back() != u'\\') {
        folder += u'\\';
    }
    Listing listing{fileMask, attributes, storeFullPath, searchSubfolders, maxDepth, &list};
    listing.Search(folder, 1);
}

std::vector<UnusualEntry> FindUnusualEntries(const std::u16string& folder, std::size_t limit) {
    std::vector<UnusualEntry> found;
    // Depth first, never into a reparse point: a junction or folder link may lead back up the tree
    // or out of it, and what lies beyond it is not this tree's.
    auto walk = [&](auto& self, std::u16string path) -> void {
        if (!path.empty() && !win32::IsDelimiter(path.back()) && path.back() != u':') {
            path += u'\\';
        }
        Enumerate(path + u"*", [&](const WIN32_FIND_DATAW& data) {
            if (found.size() >= limit || IsDotEntry(data.cFileName)) {
                return;
            }
            std::u16string entry = path + FromWide(data.cFileName);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                found.push_back({std::move(entry), UnusualEntry::Why::link});
            } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                self(self, std::move(entry));
            }
        });
    };
    if (limit > 0) {
        walk(walk, folder);
    }
    return found;
}

std::vector<std::u16string> ListFolderFileNames(const std::u16string& mask) {
    std::vector<std::u16string> names;
    Enumerate(mask, [&](const WIN32_FIND_DATAW& data) {
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kSkippedUnlessAsked)) == 0) {
            names.push_back(FromWide(data.cFileName));
        }
    });
    return names;
}

} // namespace platform
