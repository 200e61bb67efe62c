#pragma once

#include "core/analysis/analysed_buttons.h"
#include "core/recovery/run_record.h"
#include "core/replace/pair_retarget.h"
#include "core/replace/rename.h"
#include "core/replace/replace_checks.h"
#include "core/work_hooks.h"
#include "platform/durability.h"
#include "platform/file_io.h"
#include "json/json_tree.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// One file of a run: what the check stage read, and what the rewrite did with it.
struct RunFile {
    QString path;
    QString backupPath;           // the same file in this run's backup
    json::TJSONDocument document; // empty when the file is no JSON, or was let go to save memory
    bool isJSON = false;
    std::vector<std::set<int>> checkedPairs; // per rename of the run, its pairs in the file (ButtonRow::pairs)
    platform::FileVersion loaded;            // the version the check stage read
    bool rewritten = false;
    qint64 afterSize = -1; // the bytes the run will write, known before the first change
    QByteArray afterHash;
    qint64 beforeSize = -1; // the bytes its backup copy holds, which a recovery would write back
    QByteArray beforeHash;
};

// Names of one file (hard links) share its versions: each write of any of them expects the version
// the last write left, keyed by the identity the file had when the run read it.
class FileVersions {
public:
    const platform::FileVersion& Expected(const RunFile& file) const;
    void Written(const RunFile& file, const platform::FileVersion& version);

private:
    std::map<std::pair<std::uint64_t, std::uint64_t>, platform::FileVersion> latest_;
};

// Reads and parses one file and requires an object of valid JSON ("Invalid class typecast" for any
// other root); invalid JSON gives an empty document. `version` gets the version read. With
// `expected`, the file must be that version before anything else is asked of it (FileChangedError).
json::TJSONDocument LoadObjectFile(const QString& path, platform::FileVersion& version,
                                   const platform::FileVersion* expected = nullptr);

// Stages the object's compact form for the file, provided the file is still the version expected
// (FileChangedError otherwise); gives the version written when the bytes are under the file's name
// already, nothing while they wait for `writes`' PlaceAll.
std::optional<platform::FileVersion> StageObjectFile(const QString& path, const json::TJSONObject& object,
                                                     const platform::FileVersion& expected,
                                                     platform::StagedWrites& writes);

// The files of one Replace run, from the check before anything changes to the put-back after a
// failure. The run's backup serves as its journal.
class ReplaceRun {
public:
    // `renames`: in the order they are applied (InRunOrder); their rows' pairs are the only ones the
    // run changes.
    explicit ReplaceRun(const QStringList& files, std::vector<Rename> renames = {});

    // Reads every file, parses it and holds it to be an object, so that an unreadable or non-object
    // file ends the command with the profile as it was (the error is raised). Whether a file can be
    // written is asked of the same function that the write asks: the reasons of those that cannot
    // are given back. Pumps at a repaint's pace, not per file.
    QStringList LoadAndCheck(WorkHooks& hooks);

    // Where each file's bytes lie in the backup of the profile folder.
    void SetBackupFolder(const QString& profileFolder, const QString& backupFolder);

    // Works out the bytes each object file will get, from its copy in the backup, without a word in
    // the log; keeps their size and hash, and those of the copy itself, for the run's record. Raises
    // when a copy cannot be read.
    void PlanAfterBytes(WorkHooks& hooks);

    // What the rewrite of file `i` changes, one choice per rename in the run's order, the same for the
    // plan and for the rewrite itself. Hold views of the run's names.
    std::vector<RetargetChoice> Choices(qsizetype i) const;
    const std::vector<Rename>& Renames() const { return renames_; }

    // The record of this run, written before its first change: every object file with the bytes
    // it will get.
    RunRecord Record(const ReplaceRequest& request, const QString& backupFolder, const QDateTime& started) const;

    // The folders whose entries the run changed: each is synced once after the run's last rename there.
    QStringList RewrittenFolders() const;

    qsizetype Count() const { return static_cast<qsizetype>(files_.size()); }
    // The files the run has rewritten so far.
    qsizetype RewrittenCount() const;
    const RunFile& File(qsizetype i) const { return files_[static_cast<std::size_t>(i)]; }
    // The last object file of the run: the one the before and after views show.
    bool IsLastObject(qsizetype i) const { return i == lastObject_; }

    // The document to change. One that was let go to save memory is read again and must still be
    // the version the check stage read (FileChangedError otherwise).
    json::TJSONDocument& Document(qsizetype i);
    // The version the next write of this file must find.
    const platform::FileVersion& Expected(qsizetype i) const;
    // The file's new bytes wait to take its name; its document is let go.
    void Staged(qsizetype i);
    // The file now holds this version; its document is let go.
    void Rewritten(qsizetype i, const platform::FileVersion& version);

    // Undoes a run that failed at file `failed`: every file the run rewrote is written back from the
    // backup, last in the list first, provided no other program changed it since. Logs each step and gives
    // the message that tells the user which file failed and why, and what is and is not as it was.
    QString PutBackAfterFailure(qsizetype failed, const std::exception& error, const QString& currentName,
                                const QString& newName, const QString& backupFolder, WorkHooks& hooks);

private:
    RunFile& At(qsizetype i) { return files_[static_cast<std::size_t>(i)]; }

    std::vector<RunFile> files_;
    std::vector<Rename> renames_;
    FileVersions versions_;
    qsizetype lastObject_ = -1;
};
