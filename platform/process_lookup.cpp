/*
 * Both lookups run the same process scan; the yes-or-no one lets it stop at the first match.
 */
#include "platform/process_lookup.h"

#include "platform/process_list.h"
#include "platform/stream_deck_app.h"

namespace platform {

bool FindProcessByExeName(const std::u16string& exeName) {
    return !detail::ProcessesNamed(exeName, true).empty();
}

std::vector<AppProcess> FindAppProcesses(const std::u16string& exeName) {
    return detail::ProcessesNamed(exeName, false);
}

} // namespace platform
