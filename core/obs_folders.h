#pragma once

#include <QString>
#include <QStringList>

// Where OBS Studio keeps its settings and its scene collections, wherever it is installed: the
// configuration folders it uses on each system, the one a user points at (a portable OBS Studio's
// program folder, or any "obs-studio" settings folder), and the folder of scene collection files
// that its "global.ini" may move elsewhere.
namespace obs_folders {

// OBS Studio's configuration folders ("obs-studio") of the current user, in the order they are
// looked for: the native one first; on Linux the Flatpak's after it
// ("~/.var/app/com.obsproject.Studio/config/obs-studio"). Each without a trailing delimiter.
QStringList CandidateObsStudioFolders();

// The first of CandidateObsStudioFolders() that exists; the native one when none does.
QString DefaultObsStudioFolder();

// Whether `folder` holds OBS Studio's settings: its "global.ini", its "user.ini" or its "basic" folder.
bool IsObsStudioFolder(const QString& folder);

// What a folder that the user picked comes to.
struct ObsStudioFolderPick {
    QString folder;        // OBS Studio's configuration folder; empty when none was found
    bool portable = false; // a portable OBS Studio's ("config/obs-studio" beside its program folders)
    QString problem;       // when none was found: one line for the user that says why
};

// The configuration folder that `picked` stands for: the folder itself when it holds OBS Studio's
// settings; its "obs-studio" folder (an "obs-studio" folder's parent, or a portable OBS Studio's
// "config"); its "config/obs-studio" (a portable OBS Studio's own folder); or, for the folders of
// its program ("bin", "bin/64bit"), the "config/obs-studio" beside "bin". A configuration folder found
// below a folder that holds OBS Studio's "bin" folder is a portable OBS Studio's.
ObsStudioFolderPick ObsStudioFolderFromPick(const QString& picked);

// A portable OBS Studio keeps its configuration in "config/obs-studio" beside its "bin" folder.
bool IsPortableObsStudioFolder(const QString& obsStudioFolder);

// The folder of scene collection files of the OBS Studio whose configuration folder is
// `obsStudioFolder`: "<L>/obs-studio/basic/scenes" when "global.ini" names a folder L under
// "[Locations]" "SceneCollections" that exists, else "<obsStudioFolder>/basic/scenes", as OBS Studio
// itself decides. A portable OBS Studio ignores the setting. A relative L is taken from the folder
// that holds `obsStudioFolder`, where OBS Studio's own default of L lies. `note`, when given, gets a
// line for the user when the setting names a folder that does not exist (else it is emptied).
QString SceneCollectionFolderOf(const QString& obsStudioFolder, QString* note = nullptr);

// The OBS Studio folder the user chose, as the window keeps it between runs: "OBS Studio folder"
// under "[OBS]" in "quorvel.ini" of Quorvel's configuration folder `configFolder`; empty when none
// was chosen. Writing an empty text forgets the choice; false when the file could not be written.
QString ReadChosenObsFolder(const QString& configFolder);
bool WriteChosenObsFolder(const QString& configFolder, const QString& folder);

} // namespace obs_folders
