#include "platform/file_listing.h"

#include "platform/system_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

// On POSIX a hidden entry is one whose name starts with a dot, and no entry is a system entry.
// Names that are not valid UTF-8 cannot be named again through a UTF-16 path, so they are passed over.
// Links are followed, so a linked profile folder is listed like any other; a link back to a folder that
// is being searched already is passed over, which keeps an unlimited depth finite.
// `attributes` has no counterpart among POSIX file properties: the program lists with 0, and other
// values list the same.

namespace platform {
namespace {

enum class Kind { folder, file };

struct Entry {
    std::string name; // UTF-8, as the system gives it
    Kind kind;
    dev_t device;
    ino_t inode;
};

struct FolderId {
    dev_t device;
    ino_t inode;
};

// The visible entries of one folder in the order the system gives them; nothing when it can't be read.
std::vector<Entry> VisibleEntries(const std::string& folder) {
    std::vector<Entry> entries;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return entries;
    }
    while (const dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.') {
            continue; // ".", ".." and hidden entries
        }
        if (ToUtf8(FromUtf8(name)) != name) {
            continue;
        }
        if (e->d_type == DT_REG) {
            // Most entries are plain files: the directory already says so, and only folders need
            // their identity (for the loop check), so no stat is spent on them.
            entries.push_back({std::move(name), Kind::file, 0, 0});
            continue;
        }
        struct stat st {};
        if (fstatat(dirfd(dir), name.c_str(), &st, 0) != 0) {
            continue; // vanished meanwhile, or a link that leads nowhere
        }
        if (S_ISDIR(st.st_mode)) {
            entries.push_back({std::move(name), Kind::folder, st.st_dev, st.st_ino});
        } else if (S_ISREG(st.st_mode)) {
            entries.push_back({std::move(name), Kind::file, st.st_dev, st.st_ino});
        }
    }
    closedir(dir);
    return entries;
}

struct Search {
    std::u16string fileMask;
    std::vector<std::u16string>& list;
    bool storeFullPath;
    bool searchSubfolders;
    int maxDepth;
    std::vector<FolderId> chain; // the folders being searched, outermost first

    void Append(const std::string& folder, const std::string& name, bool isFolder) {
        std::u16string entry = FromUtf8(storeFullPath ? folder + name : name);
        if (isFolder) {
            entry += u'/';
        }
        list.push_back(std::move(entry));
    }

    bool OnChain(const Entry& e) const {
        for (const FolderId& id : chain) {
            if (id.device == e.device && id.inode == e.inode) {
                return true;
            }
        }
        return false;
    }

    // `folder` is empty (the current folder) or ends with "/".
    void Run(const std::string& folder, int depth) {
        const std::vector<Entry> entries = VisibleEntries(folder);
        if (searchSubfolders && (maxDepth <= 0 || depth < maxDepth)) {
            for (const Entry& e : entries) {
                if (e.kind != Kind::folder || OnChain(e)) {
                    continue;
                }
                if (fileMask.empty() || MatchesMask(FromUtf8(e.name), fileMask)) {
                    Append(folder, e.name, true);
                }
                chain.push_back({e.device, e.inode});
                Run(folder + e.name + '/', depth + 1);
                chain.pop_back();
            }
        }
        if (fileMask.empty()) {
            return; // an empty mask names no file
        }
        for (const Entry& e : entries) {
            if (e.kind == Kind::file && MatchesMask(FromUtf8(e.name), fileMask)) {
                Append(folder, e.name, false);
            }
        }
    }
};

std::pair<std::u16string, std::u16string> SplitMask(const std::u16string& mask) {
    const size_t cut = mask.rfind(u'/');
    if (cut == std::u16string::npos) {
        return {std::u16string(), mask};
    }
    return {mask.substr(0, cut + 1), mask.substr(cut + 1)};
}

} // namespace

void ListMatchingFiles(const std::u16string& mask, int /*attributes*/, std::vector<std::u16string>& list,
                       bool storeFullPath, bool searchSubfolders, int maxDepth) {
    list.clear();
    auto [folder, fileMask] = SplitMask(mask);
    if (folder.find(u'\0') != std::u16string::npos) {
        return; // no such folder can exist, and the system would read a shorter path
    }
    Search search{std::move(fileMask), list, storeFullPath, searchSubfolders, maxDepth, {}};
    const std::string start = ToUtf8(folder);
    struct stat st {};
    if (stat(start.empty() ? "." : start.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return;
    }
    search.chain.push_back({st.st_dev, st.st_ino});
    search.Run(start, 1);
}

std::vector<UnusualEntry> FindUnusualEntries(const std::u16string& folder, std::size_t limit) {
    std::vector<UnusualEntry> found;
    // Depth first without following links, so the walk stays inside the tree and always ends.
    auto walk = [&](auto& self, const std::string& path) -> void {
        DIR* dir = opendir(path.c_str());
        if (dir == nullptr) {
            return;
        }
        while (found.size() < limit) {
            const dirent* e = readdir(dir);
            if (e == nullptr) {
                break;
            }
            const std::string name = e->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string full = path + (path.ends_with('/') ? "" : "/") + name;
            if (ToUtf8(FromUtf8(name)) != name) {
                found.push_back({FromUtf8(full), UnusualEntry::Why::undecodableName});
                continue;
            }
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    continue;
                }
                type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            if (type == DT_LNK) {
                found.push_back({FromUtf8(full), UnusualEntry::Why::link});
            } else if (type == DT_DIR) {
                self(self, full);
            }
        }
        closedir(dir);
    };
    walk(walk, ToUtf8(folder));
    return found;
}

std::vector<std::u16string> ListFolderFileNames(const std::u16string& mask) {
    std::vector<std::u16string> names;
    const auto [folder, fileMask] = SplitMask(mask);
    if (fileMask.empty() || folder.find(u'\0') != std::u16string::npos) {
        return names;
    }
    for (const Entry& e : VisibleEntries(ToUtf8(folder))) {
        std::u16string name = FromUtf8(e.name);
        if (e.kind == Kind::file && MatchesMask(name, fileMask)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

} // namespace platform
