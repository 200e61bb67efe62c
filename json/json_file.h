#pragma once

#include "json_tree.h"

#include <string>
#include <string_view>

namespace json {

// Decodes a document file's bytes: the byte-order mark (UTF-8, UTF-16 LE or BE; none means UTF-8)
// and strict decoding. Raises "No mapping for the Unicode character exists in the target multi-byte
// code page" (base::Error) for bytes that are not well-formed.
std::u16string DecodeJSONFileBytes(std::string_view bytes);

// The functions below touch the disk, so quorvel_platform defines them (platform/json_file.cpp)
// and quorvel_json stays free of the OS layer. Each raises base::Error.

// The whole text of a document file: the path checks, a shared read and DecodeJSONFileBytes.
std::u16string ReadJSONFileText(const std::u16string& AFileName);

// Writes the text as UTF-8 without a mark, replacing the file without ever leaving it
// half-written. A text with a lone surrogate raises the "No mapping" error and leaves the file alone.
void WriteJSONFileText(const std::u16string& AFileName, std::u16string_view text);

// Loads a document file in one pass: the same checks, errors and result as
// ParseJSONValue(ReadJSONFileText(AFileName)), without a UTF-16 copy of the whole text.
TJSONDocument LoadJSONFile(const std::u16string& AFileName);

// Saves the compact form of the value: the same as WriteJSONFileText(AFileName, ToString(value)).
void SaveJSONFile(const std::u16string& AFileName, const TJSONValue& value);

} // namespace json
