/*
 * Makes, hides, reads and lists real files for the tests. A hidden entry is named, created and
 * then marked, and each system needs only one half of that: the dot in the name on POSIX, the
 * attribute on Windows. A refused write, read or mark becomes an exception that names the path.
 */
#include "test_files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace test_support {

namespace {

// A path for a message, whatever characters it holds.
std::string Shown(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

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
    // SetFileAttributesW replaces the whole set, so the old marks are read first and kept.
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !SetFileAttributesW(entry.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN)) {
        throw std::runtime_error("cannot hide " + Shown(entry));
    }
#endif
}

} // namespace

void WriteBytes(const fs::path& file, std::string_view bytes) {
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path());
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so a full disk may show in the stream state only
    // after it.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + Shown(file));
    }
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    char buffer[65536];
    // The last read comes up short and fails, yet its bytes count: 70000 bytes arrive as 65536,
    // then 4464 with the stream failed, and a third read of 0 ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // A file that cannot be opened, or a folder, which opens on POSIX and fails to read.
    if (!in.is_open() || in.bad()) {
        throw std::runtime_error("cannot read " + Shown(file));
    }
    return bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::path MakeHiddenFile(const fs::path& parent, const std::string& base, std::string_view bytes) {
    const fs::path file = HiddenPath(parent, base);
    // Written before it is marked, since Windows refuses to recreate a hidden file for a caller
    // that does not ask for that attribute.
    WriteBytes(file, bytes);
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
        out += static_cast<char16_t>(fs::path::preferred_separator);
        out += name;
    }
    return out;
}

} // namespace test_support
