/*
 * Works out where the Stream Deck application, OBS Studio and Quorvel keep their files for the
 * current user. Most paths grow from ApplicationDataFolder, whose base is chosen per platform at
 * compile time, with a fixed folder name joined on. The profile functions then ask the disk which
 * of two folders exists, and the OBS Studio lookup is handed to obs_folders. No result is kept
 * here, so a folder created while the program runs is seen at the next call.
 */
#include "core/locations.h"

#include "core/obs_folders.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "platform/environment.h"
#include "platform/file_io.h"

#ifdef _WIN32
#include "platform/known_folders.h"
#endif

namespace locations {

namespace {

QString Env(const char16_t* name) {
    return FromPlatformPath(platform::GetEnvironmentVariable(name));
}

#if !defined(_WIN32) && !defined(__APPLE__)
// The user's configuration folder as the XDG base directory rules define it.
QString ConfigHome() {
    const QString xdg = Env(u"XDG_CONFIG_HOME");
    // A relative value such as "conf" is passed over, as the XDG rules ask, and so is an empty
    // one; both end in ".config" under HOME.
    if (xdg.startsWith(u'/')) {
        return xdg;
    }
    return JoinWithSlash(Env(u"HOME"), QStringLiteral(".config"));
}
#endif

// The folder that holds both the Stream Deck application's and OBS Studio's data.
QString ApplicationDataFolder() {
#if defined(_WIN32)
    return RoamingAppDataFolder();
#elif defined(__APPLE__)
    return JoinWithSlash(Env(u"HOME"), QStringLiteral("Library/Application Support"));
#else
    return ConfigHome();
#endif
}

bool FolderExists(const QString& folder) {
    return platform::DirectoryExists(ToPlatformPath(folder));
}

} // namespace

#ifdef _WIN32
QString RoamingAppDataFolder() {
    if (const auto known = platform::RoamingAppDataFolder()) {
        // Callers join further parts on, and the header promises a path without a trailing
        // delimiter.
        return WithoutOneTrailingDelimiter(FromPlatformPath(*known));
    }
    return QStringLiteral("C:\\Users\\") + Env(u"USERNAME") + QStringLiteral("\\AppData\\Roaming");
}
#endif

QString StreamDeckDataFolder() {
#if defined(__APPLE__)
    return JoinPath(ApplicationDataFolder(), QStringLiteral("com.elgato.StreamDeck"));
#elif defined(_WIN32)
    return JoinPath(ApplicationDataFolder(), QStringLiteral("Elgato\\StreamDeck"));
#else
    return JoinPath(ApplicationDataFolder(), QStringLiteral("elgato/StreamDeck"));
#endif
}

QString CurrentProfileFolder() {
    return JoinPath(StreamDeckDataFolder(), QStringLiteral("ProfilesV3"));
}

QString OlderProfileFolder() {
    return JoinPath(StreamDeckDataFolder(), QStringLiteral("ProfilesV2"));
}

QString DefaultProfileFolder() {
    const QString current = CurrentProfileFolder();
    // ProfilesV2 is not tested, so when neither folder exists the result names one that is not
    // there.
    return FolderExists(current) ? current : OlderProfileFolder();
}

QString OtherProfileFolderNote(const QString& profileFolder) {
    const QString current = CurrentProfileFolder();
    const QString older = OlderProfileFolder();
    // A folder that is neither of the two passes both tests and gets the empty text, even when
    // both profile folders exist.
    if (IsSameFolder(profileFolder, current) && FolderExists(older)) {
        return QStringLiteral("ProfilesV2 is here too: the profiles of an older version of the Stream Deck "
                              "application, in ") +
               older;
    }
    if (IsSameFolder(profileFolder, older) && FolderExists(current)) {
        return QStringLiteral("ProfilesV3 is here too: the profiles of the current version of the Stream Deck "
                              "application, in ") +
               current;
    }
    return {};
}

QString StreamDeckExeName() {
#if defined(__APPLE__)
    return QStringLiteral("Stream Deck");
#else
    // On Linux the Windows application runs under Wine, where its process keeps this name.
    return QStringLiteral("StreamDeck.exe");
#endif
}

QString QuorvelConfigFolder() {
    return JoinPath(ApplicationDataFolder(), QStringLiteral("Quorvel"));
}

QString NativeObsStudioFolder() {
    return JoinPath(ApplicationDataFolder(), QStringLiteral("obs-studio"));
}

QString ObsStudioFolder(const QString& chosen) {
    if (!chosen.isEmpty()) {
        // A pick in which no OBS Studio folder is found is dropped without an error, and the
        // default applies as if nothing had been chosen.
        if (obs_folders::ObsStudioFolderPick pick = obs_folders::ObsStudioFolderFromPick(chosen);
            !pick.folder.isEmpty()) {
            return pick.folder;
        }
    }
    return obs_folders::DefaultObsStudioFolder();
}

QString ObsSceneCollectionFolder(const QString& chosen) {
    return obs_folders::SceneCollectionFolderOf(ObsStudioFolder(chosen));
}

} // namespace locations
