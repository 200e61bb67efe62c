/*
 * Gives tests a scratch folder of their own and helpers to fill it. A TempFolder makes its
 * directory on construction and deletes the whole tree on destruction, so files a test puts below
 * path() go with it. The hidden-entry helpers pick the name first, create the entry next and mark
 * it last. Failures to create, read or write throw, while the clean-up swallows file system error
 * codes.
 */
#include "temp_folder.h"

#include "platform/path.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_support {

TempFolder::TempFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("quorvel-test-" + std::to_string(random()));
        // False means the name is already taken, so another number is tried; other errors throw at
        // once.
        if (fs::create_directory(candidate)) {
            // Resolves symbolic links in the temporary path, so path() and text() give the real
            // location.
            path_ = fs::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
    // Read-only entries and locked folders made by a test must not stop the clean-up.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // fs::permissions follows links, so changing one would alter its target, perhaps outside
        // this folder.
        if (!it->is_symlink(ignored)) {
            // Runs before the increment, which is what opens a subfolder: a locked one is unlocked
            // in time to be entered.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
fs::path HiddenPath(const fs::path& parent, const std::string& base) {
#ifdef _WIN32
    return parent / base;
#else
    return parent / ("." + base);
#endif
}

void MarkHidden([[maybe_unused]] const fs::path& entry) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(entry.c_str());
    // SetFileAttributesW replaces the whole set, so the hidden bit is added to the attributes just
    // read.
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !SetFileAttributesW(entry.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN)) {
        throw std::runtime_error("cannot hide " + entry.string());
    }
#endif
}
} // namespace

fs::path MakeHiddenFile(const fs::path& parent, const std::string& base, std::string_view bytes) {
    const fs::path file = HiddenPath(parent, base);
    WriteFile(file, bytes);
    // Needs the file on disk already, since its attributes are read first.
    MarkHidden(file);
    return file;
}

fs::path MakeHiddenFolder(const fs::path& parent, const std::string& base) {
    const fs::path folder = HiddenPath(parent, base);
    fs::create_directories(folder);
    MarkHidden(folder);
    return folder;
}

std::u16string Join(const fs::path& folder, std::initializer_list<std::u16string_view> names) {
    std::u16string out = folder.u16string();
    for (std::u16string_view name : names) {
        // The delimiter precedes each name: with "/", folder "/t" and names "a", "b" give
        // "/t/a/b", and no names give "/t".
        out += platform::kPathDelim;
        out += name;
    }
    return out;
}

} // namespace testing_support
