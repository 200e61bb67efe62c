/*
 * Finds OBS Studio's configuration folder and its folder of scene collections by looking at the
 * disk, and keeps the user's own choice in an INI file. A picked folder becomes a short list of
 * places to try, and the first that holds settings is returned with its portable flag worked out
 * from where it lies. The configuration folder so found is what the scene collection lookup takes:
 * it reads "global.ini" there unless the folder is a portable one. Results are not cached, so each
 * call sees the disk as it is at that moment.
 */
#include "core/obs_folders.h"

#include "core/locations.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/file_io.h"

#include <QByteArrayView>
#include <QDir>
#include <QSettings>
#include <QStringDecoder>
#include <optional>
#include <string>

namespace obs_folders {

namespace {

// An empty path counts as no folder without asking the system, so callers need not test for it
// first.
bool FolderExists(const QString& folder) {
    return !folder.isEmpty() && platform::DirectoryExists(ToPlatformPath(folder));
}

bool FileExists(const QString& file) {
    return platform::FileExists(ToPlatformPath(file));
}

// The folder that holds `path`, without a trailing delimiter; empty for a path without a parent.
QString Parent(const QString& path) {
    return WithoutOneTrailingDelimiter(ParentFolder(path));
}

// Adds the names one below the other: Join(f, {"config", "obs-studio"}) is JoinPath(JoinPath(f,
// "config"), "obs-studio"). An empty list gives `folder` back unchanged.
QString Join(const QString& folder, std::initializer_list<QString> names) {
    QString path = folder;
    for (const QString& name : names) {
        path = JoinPath(path, name);
    }
    return path;
}

// The first value of `key` in `[section]` of an INI file as OBS Studio writes them (UTF-8, with or
// without a byte-order mark, LF or CR LF); nothing when the file cannot be read or has none.
std::optional<QString> IniValue(const QString& file, const QString& section, const QString& key) {
    std::string bytes;
    try {
        bytes = platform::ReadWholeFile(ToPlatformPath(file));
    } catch (const platform::Error&) {
        return std::nullopt; // a settings file that cannot be read moves nothing: the usual folder counts
    }
    QStringDecoder utf8(QStringDecoder::Utf8); // drops a byte-order mark at the start
    const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError()) {
        return std::nullopt; // a path read in the wrong encoding would name another folder
    }
    // Holds the name of the last section header passed; it is empty until the first one, so keys
    // above every header belong to no named section.
    QString current;
    for (const QString& rawLine : text.split(u'\n')) {
        // Trimming also takes off the CR that splitting at LF leaves on files with CR LF line
        // breaks.
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        // The split is at the first "=", so a value may hold further ones; a line without "=" or
        // starting with it is passed over. In "[Locations]", the line "SceneCollections = D:/a=b"
        // gives "D:/a=b". Section and key must match in letter case. A key written without a value
        // gives an empty text, not nothing, which the caller has to test for as well.
        const qsizetype equals = line.indexOf(u'=');
        if (current == section && equals > 0 && line.left(equals).trimmed() == key) {
            return line.mid(equals + 1).trimmed();
        }
    }
    return std::nullopt;
}

// Whether the path's last part is `name`, in any letter case where the system ignores case.
bool NameIs(const QString& path, const QString& name) {
    const QString last = PathNames(path).constLast();
#if defined(_WIN32) || defined(__APPLE__)
    return last.compare(name, Qt::CaseInsensitive) == 0;
#else
    return last == name;
#endif
}

// The portable flag comes from the folder's place on disk, not from the way it was reached, so
// picking "config/obs-studio" directly gives the same answer as picking the program's folder above
// it.
ObsStudioFolderPick Found(const QString& folder) {
    return {.folder = folder, .portable = IsPortableObsStudioFolder(folder), .problem = {}};
}

} // namespace

// The native folder is listed whether or not it exists, so the list is never empty;
// DefaultObsStudioFolder relies on that when it falls back on the first entry.
QStringList CandidateObsStudioFolders() {
    QStringList folders{locations::NativeObsStudioFolder()};
#if !defined(_WIN32) && !defined(__APPLE__)
    const QString home = FromPlatformPath(platform::GetEnvironmentVariable(u"HOME"));
    folders << Join(home, {QStringLiteral(".var"), QStringLiteral("app"), QStringLiteral("com.obsproject.Studio"),
                           QStringLiteral("config"), QStringLiteral("obs-studio")});
#endif
    return folders;
}

QString DefaultObsStudioFolder() {
    const QStringList candidates = CandidateObsStudioFolders();
    for (const QString& folder : candidates) {
        if (FolderExists(folder)) {
            return folder;
        }
    }
    return candidates.front();
}

// One of the three is enough, so a folder with nothing but a "basic" folder in it counts too.
bool IsObsStudioFolder(const QString& folder) {
    return FileExists(JoinPath(folder, QStringLiteral("global.ini"))) ||
           FileExists(JoinPath(folder, QStringLiteral("user.ini"))) ||
           FolderExists(JoinPath(folder, QStringLiteral("basic")));
}

// Goes up from the folder by its names: for "D:\OBS\config\obs-studio" the last two parts must be
// "obs-studio" and "config", and then "D:\OBS\bin" must exist. The names alone would not do, since
// any program may keep an "obs-studio" folder below a "config" one.
bool IsPortableObsStudioFolder(const QString& obsStudioFolder) {
    const QString folder = WithoutOneTrailingDelimiter(obsStudioFolder);
    const QString config = Parent(folder);
    return NameIs(folder, QStringLiteral("obs-studio")) && NameIs(config, QStringLiteral("config")) &&
           FolderExists(JoinPath(Parent(config), QStringLiteral("bin")));
}

ObsStudioFolderPick ObsStudioFolderFromPick(const QString& picked) {
    const QString folder = WithoutOneTrailingDelimiter(picked);
    // Tested first, so that the messages further down can speak of what an existing folder lacks.
    if (!FolderExists(folder)) {
        return {
            .folder = {}, .portable = false, .problem = QStringLiteral("The folder %1 does not exist.").arg(picked)};
    }
    const QString obsStudio = QStringLiteral("obs-studio");
    const QString config = QStringLiteral("config");
    // The order decides when several places hold settings: the picked folder itself wins over
    // those below it. For "D:\OBS" the places are "D:\OBS", "D:\OBS\obs-studio" and
    // "D:\OBS\config\obs-studio".
    QStringList tried{folder, JoinPath(folder, obsStudio), Join(folder, {config, obsStudio})};
    // The program's own folder, "bin/64bit", of a portable OBS Studio, or its "bin".
    if (NameIs(Parent(folder), QStringLiteral("bin"))) {
        // From "D:\OBS\bin\64bit" it takes two steps up to reach "D:\OBS"; from "D:\OBS\bin", in
        // the other branch, one.
        tried << Join(Parent(Parent(folder)), {config, obsStudio});
    } else if (NameIs(folder, QStringLiteral("bin"))) {
        tried << Join(Parent(folder), {config, obsStudio});
    }
    for (const QString& candidate : tried) {
        if (IsObsStudioFolder(candidate)) {
            return Found(candidate);
        }
    }
    // Here `portable` is true although `folder` is empty, so a caller must look at `folder` to
    // learn whether the pick succeeded.
    if (FolderExists(JoinPath(folder, QStringLiteral("bin")))) {
        return {.folder = {},
                .portable = true,
                .problem = QStringLiteral("OBS Studio in %1 has not saved its settings yet: start it once, or choose "
                                          "its \"obs-studio\" settings folder.")
                               .arg(picked)};
    }
    return {.folder = {},
            .portable = false,
            .problem = QStringLiteral("No OBS Studio settings in %1: choose the folder a portable OBS Studio is in, "
                                      "or its \"obs-studio\" settings folder.")
                           .arg(picked)};
}

QString SceneCollectionFolderOf(const QString& obsStudioFolder, QString* note) {
    const QString standard = Join(obsStudioFolder, {QStringLiteral("basic"), QStringLiteral("scenes")});
    // Emptied before the first return, so a line from an earlier call cannot outlive it.
    if (note) {
        note->clear();
    }
    // Has to come before "global.ini" is read, as a portable OBS Studio does not follow the
    // location written there.
    if (IsPortableObsStudioFolder(obsStudioFolder)) {
        return standard;
    }
    const std::optional<QString> location = IniValue(JoinPath(obsStudioFolder, QStringLiteral("global.ini")),
                                                     QStringLiteral("Locations"), QStringLiteral("SceneCollections"));
    if (!location || location->isEmpty()) {
        return standard;
    }
    QString base = WithoutOneTrailingDelimiter(QDir::toNativeSeparators(*location));
    // A root length of 0 means a relative path. With the configuration in
    // "/home/u/.config/obs-studio", the value "x" becomes "/home/u/.config/x", and the folder
    // returned at the end is "/home/u/.config/x/obs-studio/basic/scenes".
    if (RootLength(base) == 0) {
        base = JoinPath(Parent(WithoutOneTrailingDelimiter(obsStudioFolder)), base);
    }
    // OBS Studio falls back on its own folder when the one named is not there.
    if (!FolderExists(base)) {
        if (note) {
            *note = QStringLiteral("OBS Studio's settings name %1 for the scene collections, which does not exist: "
                                   "OBS Studio uses %2 instead.")
                        .arg(*location, standard);
        }
        return standard;
    }
    // Only `base` was looked for on disk; the folders added here may not exist yet, so callers
    // must cope with a missing folder.
    return Join(base, {QStringLiteral("obs-studio"), QStringLiteral("basic"), QStringLiteral("scenes")});
}

namespace {

QString SettingsFile(const QString& configFolder) {
    return JoinWithSlash(configFolder, QStringLiteral("quorvel.ini"));
}

// QSettings takes the part before the slash as the section. In the INI file itself it writes the
// blanks of the key as "%20".
const QString kChosenFolderKey = QStringLiteral("OBS/OBS Studio folder");

} // namespace

// A missing file or key gives an empty text. The folder is returned as stored, without a look at
// whether it still exists.
QString ReadChosenObsFolder(const QString& configFolder) {
    const QSettings settings(SettingsFile(configFolder), QSettings::IniFormat);
    return settings.value(kChosenFolderKey).toString();
}

bool WriteChosenObsFolder(const QString& configFolder, const QString& folder) {
    if (!QDir().mkpath(configFolder)) {
        return false;
    }
    QSettings settings(SettingsFile(configFolder), QSettings::IniFormat);
    // An empty choice removes the key instead of storing an empty value.
    if (folder.isEmpty()) {
        settings.remove(kChosenFolderKey);
    } else {
        settings.setValue(kChosenFolderKey, folder);
    }
    // QSettings writes through a temporary file that takes the file's place.
    settings.sync();
    // The status means something only after sync(): setValue() and remove() change the settings in
    // memory, and a failed write shows up when they are written out.
    return settings.status() == QSettings::NoError;
}

} // namespace obs_folders
