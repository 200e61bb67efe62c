// Fuzzes the parser with the round trip as the oracle: whatever parses, its compact form parses to
// the same compact form, and so does its pretty form; the one-pass UTF-8 reader agrees with
// decoding and parsing; the UTF-8 writer agrees with the text writer. Any disagreement traps.

#include "base/error.h"
#include "base/utf.h"
#include "json/file_decoding.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckRoundTrip(const json::TJSONValue& root) {
    const std::u16string compact = json::ToString(root);
    const json::TJSONDocument fromCompact = json::ParseJSONValue(compact);
    Require(static_cast<bool>(fromCompact));
    Require(json::ToString(*fromCompact.Root()) == compact);

    const json::TJSONDocument fromPretty = json::ParseJSONValue(json::Format(root, 4));
    Require(static_cast<bool>(fromPretty));
    Require(json::ToString(*fromPretty.Root()) == compact);

    // The compact form has no lone surrogates left, so its UTF-8 is exact.
    const std::string bytes = json::ToUtf8(root);
    Require(bytes == base::EncodeUtf8(compact));
    const json::TJSONDocument fromBytes = json::ParseJSONBytes(bytes);
    Require(static_cast<bool>(fromBytes));
    Require(json::ToString(*fromBytes.Root()) == compact);
}

// The compact form, or nothing for "no value"; an error's message with a marker.
std::optional<std::u16string> Outcome(const json::TJSONDocument& document) {
    if (!document) {
        return std::nullopt;
    }
    return json::ToString(*document.Root());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // As a file's bytes: both readers give the same document or the same error.
    std::optional<std::u16string> viaDecode, viaBytes;
    std::u16string decodeError, bytesError;
    try {
        const json::TJSONDocument document = json::ParseJSONValue(json::DecodeJSONFileBytes(bytes));
        viaDecode = Outcome(document);
        if (document) {
            CheckRoundTrip(*document.Root());
        }
    } catch (const base::Error& error) {
        decodeError = error.message();
    }
    try {
        viaBytes = Outcome(json::ParseJSONBytes(bytes));
    } catch (const base::Error& error) {
        bytesError = error.message();
    }
    Require(viaDecode == viaBytes && decodeError == bytesError);

    // As UTF-16 code units, which reach the parser with any value, lone surrogates included.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    const json::TJSONDocument document = json::ParseJSONValue(units);
    if (document) {
        CheckRoundTrip(*document.Root());
    }
    return 0;
}
