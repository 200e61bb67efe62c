#include "core/locations.h"

#include "platform/environment.h"
#include "platform/path.h"

namespace locations {

namespace {

QString Env(const char16_t* name) {
    return QString::fromStdU16String(platform::GetEnvironmentVariable(name));
}

#if !defined(_WIN32) && !defined(__APPLE__)
// The user's configuration folder as the XDG base directory rules define it.
QString ConfigHome() {
    const QString xdg = Env(u"XDG_CONFIG_HOME");
    if (xdg.startsWith('/')) {
        return xdg;
    }
    return Env(u"HOME") + "/.config";
}
#endif

} // namespace

QString DefaultProfileFolder() {
#if defined(_WIN32)
    // Fixed drive and folder: the Stream Deck application keeps its profiles there for every user.
    return "C:\\Users\\" + Env(u"USERNAME") + "\\AppData\\Roaming\\Elgato\\StreamDeck\\ProfilesV2";
#elif defined(__APPLE__)
    return Env(u"HOME") + "/Library/Application Support/com.elgato.StreamDeck/ProfilesV2";
#else
    return ConfigHome() + "/elgato/StreamDeck/ProfilesV2";
#endif
}

QString StreamDeckExeName() {
#if defined(__APPLE__)
    return "Stream Deck";
#else
    // On Linux the Windows application runs under Wine, where its process keeps this name.
    return "StreamDeck.exe";
#endif
}

QString ObsSceneCollectionFolder() {
#if defined(_WIN32)
    return "C:\\Users\\" + Env(u"USERNAME") + "\\AppData\\Roaming\\obs-studio\\basic\\scenes";
#elif defined(__APPLE__)
    return Env(u"HOME") + "/Library/Application Support/obs-studio/basic/scenes";
#else
    return ConfigHome() + "/obs-studio/basic/scenes";
#endif
}

QString ObsSceneCollectionFile(const QString& collectionName) {
    return ObsSceneCollectionFolder() + platform::kPathDelim + collectionName + ".json";
}

} // namespace locations
