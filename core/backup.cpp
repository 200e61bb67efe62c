// The dated backup of the whole profile folder, made before any profile file is rewritten.

#include "ui/form1.h"

#include "core/folder_paths.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/path.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>

namespace {

const QString kBackupBaseName = QStringLiteral("Profile backups by Quorvel");

// Failures named one by one in the message; the log has them all.
constexpr int kFailuresNamed = 10;

QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsDelimiter(QChar c) {
#ifdef _WIN32
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}

// Length of the root that makes a path absolute ("/" on POSIX; "C:\", "\\server\share\" or
// "\\?\C:\" on Windows), or 0 for a relative path.
qsizetype RootLength(const QString& path) {
#ifdef _WIN32
    auto isDriveAt = [&](qsizetype i) {
        return path.size() > i + 2 && path[i].isLetter() && path[i + 1] == u':' && IsDelimiter(path[i + 2]);
    };
    if (path.startsWith(QStringLiteral("\\\\?\\"))) {
        if (isDriveAt(4))
            return 7;
        if (path.mid(4, 4).compare(QStringLiteral("UNC\\"), Qt::CaseInsensitive) != 0)
            return 0;
        qsizetype server = path.indexOf(u'\\', 8);
        qsizetype share = server < 0 ? -1 : path.indexOf(u'\\', server + 1);
        return share < 0 ? path.size() + 1 : share + 1;
    }
    if (isDriveAt(0))
        return 3;
    if (path.size() > 2 && IsDelimiter(path[0]) && IsDelimiter(path[1])) {
        qsizetype server = -1;
        for (qsizetype i = 2; i < path.size(); ++i)
            if (IsDelimiter(path[i])) {
                server = i;
                break;
            }
        qsizetype share = -1;
        for (qsizetype i = server < 0 ? path.size() : server + 1; i < path.size(); ++i)
            if (IsDelimiter(path[i])) {
                share = i;
                break;
            }
        // A share without a folder after it is a root as well.
        return share < 0 ? path.size() + 1 : share + 1;
    }
    return 0;
#else
    return path.startsWith(u'/') ? 1 : 0;
#endif
}

QString WithoutOneTrailingDelimiter(const QString& folder) {
    return !folder.isEmpty() && IsDelimiter(folder.back()) ? folder.left(folder.size() - 1) : folder;
}

// The folder that holds the profile folder, ending with its delimiter.
QString ParentFolder(const QString& profileFolder) {
    const QString folder = WithoutOneTrailingDelimiter(profileFolder);
    qsizetype cut = folder.size();
    while (cut > 0 && !IsDelimiter(folder[cut - 1]))
        --cut;
    return folder.left(cut);
}

// Where `path` lies after links are resolved; for a path that does not exist yet, its nearest
// existing ancestor resolved and the rest appended.
QString ResolvedPath(const QString& path) {
    QString existing = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return QDir::cleanPath(QDir::fromNativeSeparators(path));
        rest.prepend(existing.mid(slash));
        existing = existing.left(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

QString Refusal(const QString& folder, const QString& reason) {
    return QStringLiteral("The profile folder \"%1\" cannot be backed up: %2.\r\n\r\nNothing was changed.")
        .arg(folder, reason);
}

} // namespace

QString TForm1::BackupBaseFolder(const QString& AProfileFolder) {
    return ParentFolder(AProfileFolder) + kBackupBaseName;
}

QString TForm1::BackupFolderProblem(const QString& AProfileFolder) {
    const QString& folder = AProfileFolder;
    if (folder.trimmed().isEmpty())
        return Refusal(folder, QStringLiteral("the profile folder field is empty"));
    const qsizetype root = RootLength(folder);
    if (root == 0)
        return Refusal(folder, QStringLiteral("it is not a full path"));
    const QString stripped = WithoutOneTrailingDelimiter(folder);
    if (stripped.size() < root)
        return Refusal(folder, QStringLiteral("it is the root of a drive or of the file system, which has no parent "
                                              "folder to hold the backups"));
    if (IsDelimiter(stripped.back()))
        return Refusal(folder, QStringLiteral("it ends in more than one path delimiter"));
    // "." and ".." would make the parent folder that the text shows differ from the real one.
    QString names = stripped.mid(root);
#ifdef _WIN32
    names.replace(u'\\', u'/');
#endif
    for (const QString& name : names.split(u'/'))
        if (name == u"." || name == u"..")
            return Refusal(folder, QStringLiteral("it holds the folder name \"%1\"").arg(name));
    if (!platform::DirectoryExists(folder.toStdU16String()))
        return Q(u"The specified path was not found" + platform::PathSuffix(folder.toStdU16String())) +
               QStringLiteral("\r\n\r\nThere is no profile folder at that path. Nothing was changed.");
    // A base folder that is a link into the profile folder would put the backup inside what it copies.
    if (IsSameOrInsideFolder(ResolvedPath(BackupBaseFolder(folder)), ResolvedPath(folder)))
        return Refusal(folder, QStringLiteral("its backup folder would lie inside it"));
    return {};
}

std::optional<QString> TForm1::makeBackup() {
    const QString profileFolder = Edit1->text();
    if (const QString problem = BackupFolderProblem(profileFolder); !problem.isEmpty()) {
        dialogs().ShowMessage(problem);
        return std::nullopt;
    }
    const QString parentFolder = ParentFolder(profileFolder);
    const QString baseFolder = parentFolder + kBackupBaseName;

    Logme(QStringLiteral("Creating Backup first:"));
    Logme(QStringLiteral("  Stream Deck profile folder is ") + parentFolder);

    // The stamp in the user's formats; a "/" in the date text nests folders, a ":" may not stand in a name.
    const QDateTime now = clock().Now();
    const QLocale locale;
    const QString stamp = locale.toString(now.date(), clock().ShortDateFormat()) + u'_' +
                          locale.toString(now.time(), clock().LongTimeFormat()).replace(u':', u'.');

    // A backup never writes into another one: a stamp that is taken gets a counter. Creating the leaf
    // folder fails when it exists, so two runs cannot both claim it.
    const QString stampFolder = baseFolder + QChar(platform::kPathDelim) + stamp;
    platform::ForceDirectories(QFileInfo(stampFolder).absolutePath().toStdU16String());
    QString backupFolder = stampFolder;
    for (int n = 2; !QDir().mkdir(backupFolder); ++n) {
        if (!QFileInfo::exists(backupFolder) && !QFileInfo(backupFolder).isSymLink()) {
            dialogs().ShowMessage(QStringLiteral("The backup folder \"%1\" could not be created.\r\n\r\nNothing "
                                                 "was changed.")
                                      .arg(backupFolder));
            return std::nullopt;
        }
        backupFolder = stampFolder + u'_' + QString::number(n);
    }
    Logme(QStringLiteral("  Backup folder is ") + backupFolder);

    const std::vector<platform::CopyFailure> failures =
        platform::CopyFolderTree(profileFolder.toStdU16String(), backupFolder.toStdU16String());
    if (!failures.empty()) {
        QStringList named;
        for (const platform::CopyFailure& failure : failures) {
            const QString line = Q(failure.path) + QStringLiteral(": ") + Q(failure.reason);
            Logme(QStringLiteral("  Could not copy ") + line);
            if (named.size() < kFailuresNamed)
                named << line;
        }
        if (failures.size() > static_cast<std::size_t>(named.size()))
            named << QStringLiteral("...");
        dialogs().ShowMessage(
            QStringLiteral("The backup is incomplete: %1 of the profile folder could not be copied, so nothing was "
                           "changed.\r\n\r\nThe incomplete backup lies in:\r\n%2\r\n\r\n%3")
                .arg(failures.size() == 1 ? QStringLiteral("1 entry")
                                          : QStringLiteral("%1 entries").arg(failures.size()),
                     backupFolder, named.join(QStringLiteral("\r\n"))));
        return std::nullopt;
    }
    Logme(QStringLiteral("  Backup created"));
    return backupFolder;
}
