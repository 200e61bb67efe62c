#include "platform/stream_deck_app.h"

#include <windows.h>

#include "platform/error.h"
#include "platform/win32/system.h"

#include <string>
#include <string_view>

namespace platform {

namespace {

// One word of a command line as CommandLineToArgvW reads it back: bare when it needs no quotes, else
// quoted, with the backslashes before a quote (or the closing one) doubled. An executable path holds
// no quote and ends with no backslash, so the first word's simpler rule reads it the same way.
std::wstring CommandLineWord(std::wstring_view word) {
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        return std::wstring(word);
    }
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted += L'"';
    return quoted;
}

// Starts `executable argument` detached from Quorvel: no console, a process group of its own, and out
// of Quorvel's job where the job allows it, so that a job that ends with Quorvel does not take the
// application along. Returns 0, or the error of the start.
DWORD StartDetached(const std::u16string& executable, std::wstring_view argument) {
    const std::wstring program = ToWide(executable);
    std::wstring commandLine = CommandLineWord(program) + L" " + CommandLineWord(argument);
    // The application's own folder rather than Quorvel's, which it would otherwise keep in use.
    const size_t cut = program.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : program.substr(0, cut + 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    DWORD flags = DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_BREAKAWAY_FROM_JOB;
    for (;;) {
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
            return 0;
        }
        const DWORD error = GetLastError();
        // A job that forbids breaking away refuses the flag; the start is then made inside it.
        if (error != ERROR_ACCESS_DENIED || (flags & CREATE_BREAKAWAY_FROM_JOB) == 0) {
            return error;
        }
        flags &= ~static_cast<DWORD>(CREATE_BREAKAWAY_FROM_JOB);
    }
}

// The default value of the application's App Paths key under `root`, without the quotes an installer
// may have put around it; empty when there is none.
std::u16string RegisteredPath(HKEY root) {
    constexpr wchar_t key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\StreamDeck.exe";
    std::wstring value(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        // REG_EXPAND_SZ comes back expanded.
        const LSTATUS status = RegGetValueW(root, key, nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size);
        if (status == ERROR_MORE_DATA) {
            value.resize(size / sizeof(wchar_t) + 1);
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return {};
        }
        value.resize(wcsnlen(value.c_str(), size / sizeof(wchar_t)));
        const size_t first = value.find_first_not_of(L" \t\"");
        if (first == std::wstring::npos) {
            return {};
        }
        const size_t last = value.find_last_not_of(L" \t\"");
        return FromWide(std::wstring_view(value).substr(first, last - first + 1));
    }
    return {};
}

} // namespace

void AskAppToQuit(const AppProcess& process) {
    if (process.executable.empty()) {
        throw Error(u"Cannot ask the Stream Deck application to quit: the system does not tell where the "
                    u"executable of process " +
                    FromUtf8(std::to_string(process.id)) + u" is");
    }
    if (const DWORD error = StartDetached(process.executable, L"--quit"); error != 0) {
        throw Error(u"Cannot ask the Stream Deck application to quit: \"" + process.executable +
                    u" --quit\" did not start. " + win32::SystemMessage(error) + PathSuffix(process.executable));
    }
}

void StartAppInBackground(const std::u16string& executable) {
    if (executable.empty()) {
        throw Error(u"Cannot start the Stream Deck application: no executable is known");
    }
    if (const DWORD error = StartDetached(executable, L"--runinbk"); error != 0) {
        throw Error(u"Cannot start the Stream Deck application \"" + executable + u"\". " +
                    win32::SystemMessage(error) + PathSuffix(executable));
    }
}

std::u16string InstalledAppExecutable() {
    std::u16string path = RegisteredPath(HKEY_CURRENT_USER);
    if (path.empty()) {
        path = RegisteredPath(HKEY_LOCAL_MACHINE);
    }
    return path;
}

} // namespace platform
