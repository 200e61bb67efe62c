#pragma once

#include <QString>

// Where the outside products keep their files on this system, and what their processes are called.
// On Windows every place below the user's roaming application data folder comes from Windows
// itself; the folder built from USERNAME serves only when Windows cannot say.
namespace locations {

// The current user's roaming application data folder (Windows), without a trailing delimiter.
#ifdef _WIN32
QString RoamingAppDataFolder();
#endif

// The Stream Deck application's data folder of the current user: its profile folders lie in it.
QString StreamDeckDataFolder();

// The profile folders of the current and of the older versions of the Stream Deck application.
QString CurrentProfileFolder(); // ProfilesV3
QString OlderProfileFolder();   // ProfilesV2

// The folder the profile field starts on: ProfilesV3 when it exists, else ProfilesV2.
QString DefaultProfileFolder();

// When `profileFolder` is one of the two profile folders and the other one exists too, the line
// that says where the other one is and what it holds; else the empty text.
QString OtherProfileFolderNote(const QString& profileFolder);

// The executable name of the running Stream Deck application.
QString StreamDeckExeName();

// OBS Studio's configuration folder ("obs-studio") in the system's application data folder.
QString NativeObsStudioFolder();

// OBS Studio's configuration folder, without a trailing delimiter: the one found in `chosen` (a
// folder the user picked, obs_folders::ObsStudioFolderFromPick) when given and one is found there,
// else the first of the current user's that exists (obs_folders::DefaultObsStudioFolder).
QString ObsStudioFolder(const QString& chosen = {});

// The folder where that OBS Studio keeps its scene collection files, without a trailing delimiter
// (obs_folders::SceneCollectionFolderOf: "global.ini" may put them elsewhere).
QString ObsSceneCollectionFolder(const QString& chosen = {});

// Quorvel's own configuration folder ("Quorvel" beside the Stream Deck application's and OBS
// Studio's folders): its record of OBS Studio's names and the OBS Studio folder the user chose.
QString QuorvelConfigFolder();

} // namespace locations
