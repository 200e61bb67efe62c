// A stand-in for the Stream Deck application, for the tests that ask it to quit and start it again.
// Tests run copies of it under names of their own. Its instances talk through files beside the
// executable, so that a second instance started with "--quit" reaches the running one, as the
// application's own second instance does:
//   <exe>.running        the running instance's process id, while it runs
//   <exe>.behaviour      one word the test wrote: how a quit request is met (below); "quits" without it
//   <exe>.quit-request   made by an instance started with "--quit", which ends at once
//   <exe>.saved          written as it quits, where the application saves its profiles
//   <exe>.ignored        a line for each request it ignored
//   <exe>.runinbk        made when started with "--runinbk", as the application's login entry starts it
//   <exe>.bad-arguments  the arguments, one a line, when they are none of those above
// Behaviours: "quits" saves and ends; "slow" does the same 5 s after the request; "ignores" removes
// the request and runs on. It ends by itself after two minutes, so that nothing is left behind.
#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#else
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path OwnExecutable() {
#ifdef _WIN32
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    // Started under a short (8.3) name, the files would otherwise carry that name.
    std::wstring full(32768, L'\0');
    const DWORD length = GetLongPathNameW(path.c_str(), full.data(), static_cast<DWORD>(full.size()));
    if (length > 0 && length < full.size()) {
        full.resize(length);
        return full;
    }
    return path;
#elif defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    _NSGetExecutablePath(path.data(), &size);
    return fs::path(path.c_str());
#else
    return fs::read_symlink("/proc/self/exe");
#endif
}

// The arguments after the program's own path, as the application would read them: on Windows by
// CommandLineToArgvW, the rule the command line was quoted for.
std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> words;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string word(static_cast<size_t>(size > 0 ? size : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, word.data(), size, nullptr, nullptr);
        word.resize(word.size() - 1);
        words.push_back(word);
    }
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) {
        words.emplace_back(argv[i]);
    }
#endif
    return words;
}

std::uint64_t OwnProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<std::uint64_t>(getpid());
#endif
}

fs::path Beside(const fs::path& exe, const char* suffix) {
    fs::path file = exe;
    file += suffix;
    return file;
}

// Written under another name and renamed into place, so that a test never reads half a file.
void WriteFile(const fs::path& file, const std::string& text) {
    const fs::path partial = Beside(file, ".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::error_code ec;
    fs::rename(partial, file, ec);
}

std::string Behaviour(const fs::path& exe) {
    std::ifstream in(Beside(exe, ".behaviour"));
    std::string word;
    in >> word;
    return word.empty() ? "quits" : word;
}

int Run(const fs::path& exe) {
    const fs::path running = Beside(exe, ".running");
    const fs::path request = Beside(exe, ".quit-request");
    WriteFile(running, std::to_string(OwnProcessId()) + "\n");
    const auto giveUp = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < giveUp) {
        std::error_code ec;
        if (fs::exists(request, ec)) {
            const std::string behaviour = Behaviour(exe);
            if (behaviour == "ignores") {
                fs::remove(request, ec);
                std::ofstream(Beside(exe, ".ignored"), std::ios::app) << "quit request ignored\n";
                continue;
            }
            // Taken, so that an instance started again does not find it.
            fs::remove(request, ec);
            if (behaviour == "slow") {
                std::this_thread::sleep_for(5s);
            }
            WriteFile(Beside(exe, ".saved"), "profiles saved\n");
            fs::remove(running, ec);
            return 0;
        }
        std::this_thread::sleep_for(50ms);
    }
    std::error_code ec;
    fs::remove(running, ec);
    return 3;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path exe = OwnExecutable();
    const std::vector<std::string> arguments = Arguments(argc, argv);
    auto are = [&](std::initializer_list<const char*> expected) {
        return std::equal(arguments.begin(), arguments.end(), expected.begin(), expected.end());
    };
    if (are({"--quit"})) {
        WriteFile(Beside(exe, ".quit-request"), "");
        return 0;
    }
    if (are({"--runinbk"})) {
        WriteFile(Beside(exe, ".runinbk"), "--runinbk\n");
    } else if (!are({})) {
        std::string lines;
        for (const std::string& word : arguments) {
            lines += word + "\n";
        }
        WriteFile(Beside(exe, ".bad-arguments"), lines);
        return 2;
    }
    return Run(exe);
}
