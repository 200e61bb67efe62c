#pragma once

#include <string>

namespace platform {

// Opens the system's file manager on the folder. Failures are not reported; a folder text that
// holds a double quote is not passed on at all, since it could break out of its quoting.
void OpenFolderInFileManager(const std::u16string& folder);

} // namespace platform
