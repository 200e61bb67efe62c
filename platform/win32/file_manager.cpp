#include "platform/file_manager.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/system_text.h"

namespace platform {

void OpenFolderInFileManager(const std::u16string& folder) {
    // The folder travels as one quoted parameter; a quote inside it would end the quoting early
    // and let the rest of the text become further arguments to Explorer.
    if (folder.find(u'"') != std::u16string::npos) {
        return;
    }
    const std::wstring parameters = L"\"" + ToWide(folder) + L"\"";
    ShellExecuteW(nullptr, L"open", L"explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

} // namespace platform
