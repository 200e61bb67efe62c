/*
 * Lists the tree below a folder and removes or creates single entries. The walk is depth first and
 * puts a folder before its contents, so the list read backwards reaches a folder after what it
 * holds, the order that removal needs. A failed system call throws an Error with the path and the
 * system's reason, so no partial list is returned.
 */
#include "platform/folder_tree.h"

#include "platform/error.h"
#include "platform/system_text.h"

#include <cerrno>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

std::u16string Reason(int error) {
    return FromUtf8(std::generic_category().message(error));
}

[[noreturn]] void Raise(const char16_t* what, const std::u16string& path, int error) {
    throw Error(std::u16string(what) + u" \"" + path + u"\". " + Reason(error) + PathSuffix(path));
}

struct Walk {
    std::vector<TreeEntry> entries;

    // Names are gathered and the directory closed before going down, so one stream is open at a
    // time however deep the tree, and a throw leaks none. With root "/a" and relative "b", the
    // entry "c" is recorded as "b/c" and examined as "/a/b/c".
    void Folder(const std::string& root, const std::string& relative) {
        const std::string folder = relative.empty() ? root : root + '/' + relative;
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr) {
            Raise(u"Cannot read folder", FromUtf8(folder), errno);
        }
        std::vector<std::string> names;
        int error = 0;
        while (true) {
            // readdir returns null both at the end and on failure; only a cleared errno tells them
            // apart.
            errno = 0;
            const dirent* e = readdir(dir);
            if (e == nullptr) {
                error = errno;
                break;
            }
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
        if (error != 0) {
            Raise(u"Cannot read folder", FromUtf8(folder), error);
        }
        for (const std::string& name : names) {
            const std::string path = relative.empty() ? name : relative + '/' + name;
            if (!base::IsWellFormedUtf8(name)) {
                Raise(u"Cannot read folder", FromUtf8(folder), EILSEQ);
            }
            struct stat st {};
            // lstat doesn't follow links, so a link counts as other and is never entered, which
            // rules out loops.
            if (lstat((root + '/' + path).c_str(), &st) != 0) {
                Raise(u"Cannot read folder", FromUtf8(folder), errno);
            }
            const TreeEntry::Kind kind = S_ISDIR(st.st_mode)   ? TreeEntry::Kind::folder
                                         : S_ISREG(st.st_mode) ? TreeEntry::Kind::file
                                                               : TreeEntry::Kind::other;
            entries.push_back({FromUtf8(path), kind});
            if (kind == TreeEntry::Kind::folder) {
                Folder(root, path);
            }
        }
    }
};

} // namespace

std::vector<TreeEntry> ListFolderTree(const std::u16string& folder) {
    Walk walk;
    walk.Folder(ToUtf8(folder), {});
    return std::move(walk.entries);
}

void RemoveFile(const std::u16string& path) {
    if (unlink(ToUtf8(path).c_str()) != 0) {
        Raise(u"Cannot remove", path, errno);
    }
}

void RemoveEmptyFolder(const std::u16string& path) {
    if (rmdir(ToUtf8(path).c_str()) != 0) {
        Raise(u"Cannot remove", path, errno);
    }
}

void CreateFolder(const std::u16string& path) {
    const std::string target = ToUtf8(path);
    if (mkdir(target.c_str(), 0777) != 0) {
        const int error = errno;
        struct stat st {};
        // An existing folder, or a link to one, counts as success; anything else in the way is
        // reported as ENOTDIR.
        if (!(error == EEXIST && stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
            Raise(u"Cannot create folder", path, error == EEXIST ? ENOTDIR : error);
        }
    }
}

} // namespace platform
