#pragma once

#include "json/file_decoding.h"
#include "json/json_tree.h"

#include <string>
#include <string_view>

// Document files on the disk: the OS layer's path checks, shared read and replacing write, with the
// engine's decoding and parsing. They keep the engine's namespace, as its file functions; the engine
// itself asks nothing of the system. Each raises base::Error.
namespace json {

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
