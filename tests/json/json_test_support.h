#pragma once

// Small helpers shared by the JSON engine's tests.

#include "base/error.h"
#include "base/utf.h"
#include "json/file_decoding.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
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

} // namespace jsontest
