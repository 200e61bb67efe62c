#include "tree_snapshot.h"

#include "test_files.h"

#include <exception>
#include <system_error>

namespace test_support {

namespace {

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

std::string Content(const fs::directory_entry& entry) {
    std::error_code error;
    if (entry.is_symlink(error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        return "-> " + (error ? std::string(kUnreadableEntry) : Utf8(target));
    }
    if (entry.is_directory(error)) {
        return kFolderEntry;
    }
    try {
        return ReadBytes(entry.path());
    } catch (const std::exception&) {
        return kUnreadableEntry;
    }
}

} // namespace

std::map<std::string, std::string> TreeSnapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    // Links are entries of their own: the walk does not follow them, and a folder it may not read
    // shows as a folder with nothing in it.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        entries[Utf8(it->path().lexically_relative(folder))] = Content(*it);
    }
    return entries;
}

} // namespace test_support
