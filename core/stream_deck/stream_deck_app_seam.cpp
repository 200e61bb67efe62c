/*
 * Passes each call straight to the platform layer, converting between QString and platform paths;
 * the watched name is fetched anew at each look, so a changed name counts from the next Running.
 */
#include "core/stream_deck/stream_deck_app_seam.h"

#include "core/paths.h"
#include "core/stream_deck/stream_deck_process.h"

std::vector<platform::AppProcess> SystemStreamDeckApp::Running() {
    return platform::FindAppProcesses(ToPlatformPath(WatchedStreamDeckExeName()));
}

void SystemStreamDeckApp::AskToQuit(const platform::AppProcess& process) {
    platform::AskAppToQuit(process);
}

void SystemStreamDeckApp::Start(const QString& executable) {
    platform::StartAppInBackground(ToPlatformPath(executable));
}

QString SystemStreamDeckApp::InstalledExecutable() {
    return FromPlatformPath(platform::InstalledAppExecutable());
}
