// A restore that fails part-way through its writes: whatever failed, it raises, no temporary file
// stays behind, and every file holds either its old bytes or its new ones, whole.

#include "core/restore/restore_plan.h"
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/leftovers.h"
#include "profile_tree.h"
#include "recording_hooks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using test_support::ReadBytes;
using test_support::TreeState;

// Disk steps report native UTF-16 paths. Turning the separators into '/' first lets a path under
// the root compare equal to the keys used below, such as "a.json" or "New/d.json", on every
// system.
QString Relative(const QString& root, const std::u16string& path) {
    return QDir(root).relativeFilePath(QDir::fromNativeSeparators(QString::fromStdU16String(path)));
}

// Full paths of the temporary files in the folder and its subfolders. Hidden and system files are
// listed too, so a leftover with such an attribute is not missed.
QStringList WriteLeftovers(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (platform::IsWriteLeftover(it.fileName().toStdU16String())) {
            found << it.filePath();
        }
    }
    return found;
}

// Another program's folder where the profile's file was.
void PutFolderAt(const QString& path) {
    // The file has to go first: mkpath cannot make a folder where a file of that name exists.
    QFile::remove(path);
    QDir().mkpath(path);
}

// Runs `act` once, at the first disk step that `when` picks; a failure to act fails the test.
class Saboteur {
public:
    // Both functions must be set before the first disk step is reported, since calling an empty
    // std::function throws.
    std::function<bool(platform::DiskStep, const QString& relative)> when;
    std::function<void()> act;
    bool acted = false;

    explicit Saboteur(const QString& root) {
        // The observer holds this object's address, hence the deleted copies and the destructor
        // that takes the observer away again.
        platform::SetDiskStepObserver([this, root](platform::DiskStep step, const std::u16string& path) {
            if (!acted && when(step, Relative(root, path))) {
                // Set before the call, so that a disk step reported while `act` runs cannot start
                // it a second time.
                acted = true;
                act();
            }
        });
    }
    ~Saboteur() { platform::SetDiskStepObserver(nullptr); }
    Saboteur(const Saboteur&) = delete;
    Saboteur& operator=(const Saboteur&) = delete;
};

bool IsWrite(platform::DiskStep step) {
    return step == platform::DiskStep::unflushedWrite || step == platform::DiskStep::flushedWrite;
}

} // namespace

TEST(RestoreApply, FailureAnywhereInTheWritesLeavesWholeFilesAndNoTemporary) {
    // The sizes differ on purpose of the check: a.json grows, b.json shrinks, c.json keeps its 11
    // bytes, and New/d.json exists only in the backup, so a mix of old and new bytes matches
    // neither map.
    const std::map<QString, QByteArray> oldBytes = {
        {"a.json", R"({"a":"old"})"}, {"b.json", R"({"b":"old","pad":"12345"})"}, {"c.json", R"({"c":"old"})"}};
    const std::map<QString, QByteArray> newBytes = {{"a.json", R"({"a":"new","longer":true})"},
                                                    {"b.json", R"({"b":"new"})"},
                                                    {"c.json", R"({"c":"new"})"},
                                                    {"New/d.json", R"({"d":"new"})"}};
    struct Row {
        const char* name;
        bool whileStaging; // the failure comes before any file takes its name (all systems)
        std::function<bool(platform::DiskStep, const QString&)> when;
        // Takes the root as an argument because each row gets its own tree, made after this table.
        std::function<void(const QString& root)> act;
    };
    const Row rows[] = {
        {"a folder takes a file's name while the files are written", true,
         [](platform::DiskStep step, const QString& file) { return IsWrite(step) && file == "a.json"; },
         [](const QString& root) { PutFolderAt(root + "/b.json"); }},
        {"a temporary file is removed before the renames", false,
         [](platform::DiskStep step, const QString&) { return step == platform::DiskStep::volumeSync; },
         [&newBytes](const QString& root) {
             // The temporary file is found by its content, not its name: no other file's new bytes
             // equal those of b.json.
             for (const QString& leftover : WriteLeftovers(root)) {
                 if (ReadBytes(leftover) == newBytes.at("b.json")) {
                     QFile::remove(leftover);
                 }
             }
         }},
        {"a folder takes a file's name before the renames", false,
         [](platform::DiskStep step, const QString&) { return step == platform::DiskStep::volumeSync; },
         [](const QString& root) { PutFolderAt(root + "/c.json"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
#ifdef _WIN32
        if (!row.whileStaging) {
            continue; // each file takes its name as it is written: there is no later step to fail
        }
#endif
        ProfileTree tree;
        const QString root = tree.Path("ProfilesV2");
        const QString backup = tree.Path("backup");
        for (const auto& [file, bytes] : oldBytes) {
            tree.Write("ProfilesV2/" + file, bytes);
        }
        for (const auto& [file, bytes] : newBytes) {
            tree.Write("backup/" + file, bytes);
        }
        // Planned before the saboteur exists, so the plan describes the undamaged tree and the
        // failure comes while it is applied.
        const std::vector<RunRecordEntry> changes = PlanRestore(root, ListFolder(root), backup, ListFolder(backup));
        RecordingHooks hooks;
        {
            // The inner scope ends the observer before the tree is examined. The lambdas refer to
            // `row` and `root`, which both outlive it.
            Saboteur saboteur(root);
            saboteur.when = row.when;
            saboteur.act = [&] { row.act(root); };
            EXPECT_THROW(ApplyRestore(root, backup, changes, hooks), platform::Error);
            // Shows that the error was raised in a run where the damage was really done, not
            // before its step was reached.
            EXPECT_TRUE(saboteur.acted);
        }

        // Searches the whole tree, so a temporary file left beside the backup counts as well.
        EXPECT_EQ(WriteLeftovers(tree.Path()), QStringList());
        int placed = 0;
        for (const auto& [file, bytes] : TreeState(root)) {
            if (bytes == test_support::kFolderMark || file.startsWith("b.json/") || file.startsWith("c.json/")) {
                continue; // the other program's folders
            }
            // Bytes are compared under the file's own name. New/d.json has no old bytes, so if it
            // is there it must hold its new ones.
            const bool isOld = oldBytes.contains(file) && bytes == oldBytes.at(file);
            const bool isNew = newBytes.contains(file) && bytes == newBytes.at(file);
            EXPECT_TRUE(isOld || isNew) << file.toStdString() << ": " << bytes.toStdString();
            placed += isNew ? 1 : 0;
        }
#ifndef _WIN32
        // No file takes its name before every file's bytes are written.
        if (row.whileStaging) {
            EXPECT_EQ(placed, 0);
            EXPECT_FALSE(QFile::exists(root + "/New/d.json"));
        }
#endif
    }
}
