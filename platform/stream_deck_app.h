#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A running process of the Stream Deck application.
struct AppProcess {
    std::uint64_t id = 0;
    std::u16string executable; // full path of its executable; empty when the system does not tell
};

// Every running process whose executable has this bare file name, compared as FindProcessByExeName
// (platform/process_lookup.h) compares it.
std::vector<AppProcess> FindAppProcesses(const std::u16string& exeName);

// Asks the running application to save its profiles and quit, the way it offers: on Windows and on
// Linux its own executable (process.executable) started with the one argument "--quit", detached, not
// waited for beyond its start; on macOS the quit Apple event to the application with bundle id
// "com.elgato.StreamDeck" (e.g. /usr/bin/osascript -e 'tell application id "com.elgato.StreamDeck" to quit',
// started without a shell). Never signals or ends the process itself. Throws platform::Error (platform/error.h)
// when the request cannot be made (no executable known, the start failed), with a message that says why.
void AskAppToQuit(const AppProcess& process);

// Starts the application in the background as its login entry does: `executable --runinbk`, detached
// (not a child that dies with Quorvel; on POSIX double-fork/setsid or posix_spawn with a new session;
// on Windows CreateProcessW with DETACHED_PROCESS or similar, no console window), not waited for.
// On macOS `executable` may be an .app bundle path: start it with /usr/bin/open -g <app> --args --runinbk.
// Throws platform::Error when it cannot be started (missing file, not executable...).
void StartAppInBackground(const std::u16string& executable);

// Where the application is installed when no running process tells: Windows: the default value of the
// registry key "Software\Microsoft\Windows\CurrentVersion\App Paths\StreamDeck.exe" (HKCU first, then
// HKLM), or empty; macOS: "/Applications/Elgato Stream Deck.app" when it exists, else empty; Linux: empty.
std::u16string InstalledAppExecutable();

} // namespace platform
