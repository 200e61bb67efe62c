#include <windows.h>
// windows.h maps this name to GetEnvironmentVariableW; ours must keep its own name.
#undef GetEnvironmentVariable

#include "platform/environment.h"

#include "platform/system_text.h"

namespace platform {

std::u16string GetEnvironmentVariable(const std::u16string& name) {
    const std::wstring wideName = ToWide(name);
    std::wstring value(256, L'\0');
    // The value can change between the call that sizes the buffer and the one that fills it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            return {};
        }
        if (length < value.size()) {
            value.resize(length);
            return FromWide(value);
        }
        value.assign(length, L'\0');
    }
    return {};
}

} // namespace platform
