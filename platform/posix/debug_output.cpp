#include "platform/debug_output.h"

#include "platform/system_text.h"

#include <cerrno>
#include <string>
#include <unistd.h>

// One line per message on standard error, written in one call so that lines from several threads
// don't interleave. Line breaks inside the message (an error's "\r\n[path]") become blanks, so every
// message stays one line for whoever reads the stream.

namespace platform {

void OutputDebugLine(const std::u16string& line) {
    std::string out = ToUtf8(line);
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    out += '\n';
    for (size_t done = 0; done < out.size();) {
        const ssize_t put = write(STDERR_FILENO, out.data() + done, out.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return; // nobody listens: no error
        }
        done += static_cast<size_t>(put);
    }
}

} // namespace platform
