/*
 * Words the error: the full path stands in the message itself, the path as given in its suffix.
 */
#include "platform/file_io.h"

namespace platform {

FileChangedError::FileChangedError(const std::u16string& fullPath, What what, const std::u16string& path)
    : Error(u"The file \"" + fullPath + (what == What::removed ? u"\" was removed" : u"\" was changed") +
            u" by another program after it was read" + PathSuffix(path)) {}

} // namespace platform
