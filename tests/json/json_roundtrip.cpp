// json_roundtrip [--pretty] FILE: loads a document file and prints its compact form (or its
// pretty form, indentation 4) as UTF-8. Exit 0 with the form, 1 with "no value" when the text is
// not JSON, 2 with the error's message on stderr when the file cannot be read.

#include "platform/document_files.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h> // needs windows.h first
#endif

namespace {

// The arguments as UTF-16, whatever the system's code page.
std::vector<std::u16string> Arguments(int argc, char** argv) {
    std::vector<std::u16string> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) {
        args.push_back(platform::FromWide(wide[i]));
    }
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) {
        args.push_back(platform::FromUtf8(argv[i]));
    }
#endif
    return args;
}

void Print(std::FILE* stream, const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The pretty form's CR LF must reach the output as it is.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    bool pretty = false;
    std::u16string file;
    for (const std::u16string& arg : Arguments(argc, argv)) {
        if (arg == u"--pretty") {
            pretty = true;
        } else if (file.empty()) {
            file = arg;
        } else {
            file.clear();
            break;
        }
    }
    if (file.empty()) {
        Print(stderr, "usage: json_roundtrip [--pretty] FILE\n");
        return 2;
    }
    try {
        const json::TJSONDocument document = json::ParseJSONValue(json::ReadJSONFileText(file));
        if (!document) {
            Print(stdout, "no value\n");
            return 1;
        }
        const json::TJSONValue& root = *document.Root();
        Print(stdout, platform::ToUtf8(pretty ? json::Format(root, 4) : json::ToString(root)));
        return 0;
    } catch (const platform::Error& error) {
        Print(stderr, error.what());
        Print(stderr, "\n");
        return 2;
    }
}
