#include "platform/stream_deck_app.h"

#include "platform/error.h"
#include "platform/system_text.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The application is started as a grandchild in a session of its own: the middle process ends at
// once, so the system adopts the application, which then neither waits as a zombie for Quorvel nor
// receives what reaches Quorvel's session or process group (a closed terminal, Ctrl+C). Arguments go
// to execv as a vector; no shell reads them.

namespace platform {

namespace {

std::u16string SystemMessage(int error) {
    return FromUtf8(std::generic_category().message(error));
}

void WriteErrno(int fd, int error) {
    const char* bytes = reinterpret_cast<const char*>(&error);
    size_t left = sizeof error;
    while (left > 0) {
        const ssize_t n = write(fd, bytes, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes += n;
        left -= static_cast<size_t>(n);
    }
}

// Between fork and exec the child may only make async-signal-safe calls: Quorvel has other threads,
// whose locks the fork copied in whatever state they were.
[[noreturn]] void BecomeProgram(char* const* argv, const char* folder, int reportFd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec; the application gets the defaults.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        sigaction(sig, &byDefault, nullptr);
    }
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        if (devNull > STDERR_FILENO) {
            close(devNull);
        }
    }
    // The application's own folder rather than Quorvel's, which it would otherwise keep in use.
    if (chdir(folder) != 0) {
        (void)chdir("/");
    }
    execv(argv[0], argv);
    WriteErrno(reportFd, errno);
    _exit(127);
}

// Starts the program, detached, and returns once it runs: 0, or the errno its start failed with.
// The failure of exec comes back through a pipe that exec closes when it succeeds.
int StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(program, ec);
    if (ec) {
        return ec.value();
    }
    std::vector<std::string> words{absolute.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::string folder = absolute.parent_path().string();

    int report[2];
#ifdef __APPLE__
    if (pipe(report) != 0) {
        return errno;
    }
    fcntl(report[0], F_SETFD, FD_CLOEXEC);
    fcntl(report[1], F_SETFD, FD_CLOEXEC);
#else
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
#endif
    const pid_t middle = fork();
    if (middle < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (middle == 0) {
        close(report[0]);
        setsid();
        const pid_t child = fork();
        if (child == 0) {
            BecomeProgram(argv.data(), folder.c_str(), report[1]);
        }
        if (child < 0) {
            WriteErrno(report[1], errno);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    size_t got = 0;
    while (got < sizeof error) {
        const ssize_t n = read(report[0], reinterpret_cast<char*>(&error) + got, sizeof error - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(report[0]);
    return got == sizeof error ? error : 0;
}

#ifdef __APPLE__
constexpr char kInstalledBundle[] = "/Applications/Elgato Stream Deck.app";

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
#endif

} // namespace

void AskAppToQuit(const AppProcess& process) {
#ifdef __APPLE__
    // The Apple event names the application, not the process: the application saves and quits as
    // when its menu's Quit is chosen.
    (void)process;
    const std::string osascript = "/usr/bin/osascript";
    const int error = StartDetached(osascript, {"-e", "tell application id \"com.elgato.StreamDeck\" to quit"});
    if (error != 0) {
        throw Error(u"Cannot ask the Stream Deck application to quit: osascript did not start. " +
                    SystemMessage(error) + PathSuffix(FromUtf8(osascript)));
    }
#else
    if (process.executable.empty()) {
        throw Error(u"Cannot ask the Stream Deck application to quit: the system does not tell where the "
                    u"executable of process " +
                    FromUtf8(std::to_string(process.id)) + u" is");
    }
    if (const int error = StartDetached(ToUtf8(process.executable), {"--quit"}); error != 0) {
        throw Error(u"Cannot ask the Stream Deck application to quit: \"" + process.executable +
                    u" --quit\" did not start. " + SystemMessage(error) + PathSuffix(process.executable));
    }
#endif
}

void StartAppInBackground(const std::u16string& executable) {
    if (executable.empty()) {
        throw Error(u"Cannot start the Stream Deck application: no executable is known");
    }
    const std::string path = ToUtf8(executable);
    int error = 0;
#ifdef __APPLE__
    // A bundle starts through Launch Services, hidden; `open` itself ends once the application runs.
    if (path.ends_with(".app") || path.ends_with(".app/")) {
        error = IsFolder(path) ? StartDetached("/usr/bin/open", {"-g", path, "--args", "--runinbk"}) : ENOENT;
    } else {
        error = StartDetached(path, {"--runinbk"});
    }
#else
    error = StartDetached(path, {"--runinbk"});
#endif
    if (error != 0) {
        throw Error(u"Cannot start the Stream Deck application \"" + executable + u"\". " + SystemMessage(error) +
                    PathSuffix(executable));
    }
}

std::u16string InstalledAppExecutable() {
#ifdef __APPLE__
    if (IsFolder(kInstalledBundle)) {
        return FromUtf8(kInstalledBundle);
    }
#endif
    return {};
}

} // namespace platform
