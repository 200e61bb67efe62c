#include "platform/file_manager.h"

#include "platform/system_text.h"

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

// The folder goes to the desktop's opener (xdg-open; open on macOS) as one argument, with no shell in
// between. The viewer is not waited for: a thread of its own collects the opener's exit, so no zombie
// is left behind. A text that begins with "-" is given as "./-..." so the opener can't read an option.

namespace platform {

void OpenFolderInFileManager(const std::u16string& folder) {
    if (folder.find(u'"') != std::u16string::npos || folder.find(u'\0') != std::u16string::npos) {
        return;
    }
#ifdef __APPLE__
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    std::string argument = ToUtf8(folder);
    if (!argument.empty() && argument[0] == '-') {
        argument.insert(0, "./");
    }
    std::string program = opener;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The opener starts with no signal blocked, whatever this thread blocks.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return;
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, opener, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        return;
    }
    try {
        std::thread([child] {
            int status = 0;
            waitpid(child, &status, 0);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the opener is collected here instead; it returns quickly.
        int status = 0;
        waitpid(child, &status, 0);
    }
}

} // namespace platform
