// The document-file functions that touch the disk: the path checks, the shared
// read and the replacing write are the OS layer's, the decoding and parsing the engine's.

#include "platform/document_files.h"
#include "base/utf.h"
#include "platform/file_io.h"
#include "json/json_parse.h"
#include "json/json_write.h"

namespace json {

std::u16string ReadJSONFileText(const std::u16string& AFileName) {
    return DecodeJSONFileBytes(platform::ReadCheckedFile(AFileName));
}

void WriteJSONFileText(const std::u16string& AFileName, std::u16string_view text) {
    platform::CheckPath(AFileName, false);
    // Encoded before the file is touched: a text without a UTF-8 form leaves the file as it was.
    platform::WriteWholeFile(AFileName, base::EncodeUtf8(text));
}

TJSONDocument LoadJSONFile(const std::u16string& AFileName) {
    return ParseJSONBytes(platform::ReadCheckedFile(AFileName));
}

void SaveJSONFile(const std::u16string& AFileName, const TJSONValue& value) {
    platform::CheckPath(AFileName, false);
    platform::WriteWholeFile(AFileName, ToUtf8(value));
}

} // namespace json
