#pragma once

#include "temp_folder.h"
#include "test_files.h"
#include "tree_snapshot.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <exception>
#include <map>
#include <string_view>

namespace test_support {

// The plain file helpers for the paths and bytes Qt gives. A write reports failure for the test to
// check; a read gives "<unreadable>" for what cannot be read, so that whole trees with such entries
// in them still compare.
[[nodiscard]] inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    try {
        WriteBytes(fs::path(path.toStdU16String()),
                   std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

inline QByteArray ReadBytes(const QString& path) {
    try {
        return QByteArray::fromStdString(ReadBytes(fs::path(path.toStdU16String())));
    } catch (const std::exception&) {
        return QByteArray("<unreadable>");
    }
}

// Marks a folder in a TreeState, so that empty folders count too.
inline const QByteArray kFolderMark = QByteArray(kFolderEntry);

// TreeSnapshot in the types Qt gives: every entry below the folder by its relative path, a file with
// its bytes, a folder with kFolderMark, a link with "-> " and its target. Two states compare in one
// expectation.
inline std::map<QString, QByteArray> TreeState(const QString& folder) {
    std::map<QString, QByteArray> state;
    for (const auto& [relative, content] : TreeSnapshot(fs::path(folder.toStdU16String()))) {
        state[QString::fromStdString(relative)] = QByteArray::fromStdString(content);
    }
    return state;
}

// A TreeState without the lock files of backups folders that nobody holds (empty): a command that
// took the lock and let it go leaves its file in place, by design, and must have changed nothing
// else. A lock file that still names a holder stays in the state, and shows.
inline std::map<QString, QByteArray> WithoutIdleLockFiles(std::map<QString, QByteArray> state) {
    std::erase_if(state, [](const auto& entry) {
        return entry.first.endsWith(QStringLiteral("Profile backups by Quorvel.lock")) && entry.second.isEmpty();
    });
    return state;
}

} // namespace test_support

// A fresh folder tree of profiles on disk, removed with everything in it afterwards.
class ProfileTree {
public:
    using Files = QList<QPair<QString, QByteArray>>; // paths relative to a folder, with their content

    // Paths as a user types them and the program's listing writes them: with the system's delimiter.
    QString Path(const QString& relative = {}) const {
        const QString root = QString::fromStdU16String(folder_.text());
        return QDir::toNativeSeparators(relative.isEmpty() ? root : root + '/' + relative);
    }

    // Writes a file below the tree, creating its folders; gives its path.
    QString Write(const QString& relative, const QByteArray& content) const {
        const QString path = Path(relative);
        if (!test_support::WriteBytes(path, content)) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

    // A profile's folder with its manifest and further files, in the order given; gives the
    // manifest's path.
    QString Profile(const QString& folder, const QByteArray& manifest, const Files& files = {}) const {
        const QString prefix = folder.isEmpty() ? QString() : folder + '/';
        const QString path = Write(prefix + "manifest.json", manifest);
        for (const auto& [relative, content] : files) {
            Write(prefix + relative, content);
        }
        return path;
    }

    // The immediate subfolders in the order the file system gives them, which discovery keeps.
    QStringList SubfoldersInSystemOrder() const {
        QStringList names;
        QDirIterator it(Path(), QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            names << it.fileName();
        }
        return names;
    }

private:
    test_support::TempFolder folder_;
};
