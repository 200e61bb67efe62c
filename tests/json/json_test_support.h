#pragma once

// Small helpers shared by the JSON engine's tests.

#include "base/error.h"
#include "base/utf.h"
#include "json/json_file.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace jsontest {

inline std::u16string U(std::string_view utf8) {
    return base::FromUtf8(utf8);
}
inline std::string U8(std::u16string_view text) {
    return base::ToUtf8(text);
}

// The test data kept in the repository (tests/data).
inline std::filesystem::path TestDataDir() {
    return std::filesystem::path(QUORVEL_TEST_DATA_DIR);
}

inline const char* kNothing = "<nothing>";

// What loading a text gives: its compact form in UTF-8, or "<nothing>".
inline std::string CompactOf(std::u16string_view text) {
    const json::TJSONDocument document = json::ParseJSONValue(text);
    return document ? json::ToUtf8(*document.Root()) : kNothing;
}

// What loading a file's bytes gives, through the whole-text decoding or the one-pass reader:
// its compact form, "<nothing>", or "<error> " and the message.
inline std::string OutcomeViaDecode(std::string_view bytes) {
    try {
        return CompactOf(json::DecodeJSONFileBytes(bytes));
    } catch (const base::Error& error) {
        return std::string("<error> ") + error.what();
    }
}

inline std::string OutcomeViaBytes(std::string_view bytes) {
    try {
        const json::TJSONDocument document = json::ParseJSONBytes(bytes);
        return document ? json::ToUtf8(*document.Root()) : kNothing;
    } catch (const base::Error& error) {
        return std::string("<error> ") + error.what();
    }
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder of its own for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("quorvel-json-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

} // namespace jsontest
