#pragma once

#include "json_tree.h"

#include <string>
#include <string_view>

namespace json {

// The whole text of a document file: the path checks, a shared read, the byte-order mark (UTF-8,
// UTF-16 LE or BE; none means UTF-8) and strict decoding. Raises platform::Error.
std::u16string ReadJSONFileText(const std::u16string& AFileName);

// Decodes a file's bytes as ReadJSONFileText does. Raises "No mapping for the Unicode character
// exists in the target multi-byte code page" for bytes that are not well-formed.
std::u16string DecodeJSONFileBytes(std::string_view bytes);

// Writes the text as UTF-8 without a mark, replacing the file without ever leaving it
// half-written. Raises platform::Error.
void WriteJSONFileText(const std::u16string& AFileName, std::u16string_view text);

// Loads a document file in one pass: the same checks, errors and result as
// ParseJSONValue(ReadJSONFileText(AFileName)), without a UTF-16 copy of the whole text.
TJSONDocument LoadJSONFile(const std::u16string& AFileName);

// Saves the compact form of the value: the same as WriteJSONFileText(AFileName, ToString(value)).
void SaveJSONFile(const std::u16string& AFileName, const TJSONValue& value);

} // namespace json
