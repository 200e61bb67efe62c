/*
 * Carries a list of files through checking, planning, rewriting and undoing, with one RunFile per
 * path as the shared state. LoadAndCheck comes first, since it records the version and the JSON
 * flag that later steps depend on. SetBackupFolder must come before PlanAfterBytes, which reads
 * the backup copies and works out the sizes and hashes that Record lists. During the rewrite
 * Document hands out a tree, and Staged or Rewritten notes how far the file got. FileVersions
 * remembers what each file should be on disk, which is how a later write or PutBackAfterFailure
 * notices a change made by another program.
 */
#include "core/replace/replace_run.h"

#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "core/replace/pair_retarget.h"
#include "core/replace/replace_texts.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Parsed documents kept from the check for the change. A tree takes about five times its file's
// size; past this budget a file is read again, which costs far less than its write.
constexpr std::size_t kKeptDocumentBytes = std::size_t{8} << 20;

// The check stage reads every file before anything changes; pumping at a repaint's pace keeps the
// window live there without costing a pump per file.
class PacedPump {
public:
    // The timer stays unstarted here, so the first call pumps at once; later calls pump only when
    // 10 ms or more have passed.
    explicit PacedPump(WorkHooks& hooks) : hooks_(hooks) {}
    void operator()() {
        if (!sinceLastPump_.isValid() || sinceLastPump_.elapsed() >= kIntervalMs) {
            hooks_.ProcessPendingEvents();
            sinceLastPump_.start();
        }
    }

private:
    static constexpr qint64 kIntervalMs = 10;
    WorkHooks& hooks_;
    QElapsedTimer sinceLastPump_;
};

// Hooks for work the user need not follow: no log lines, the window's pump at a repaint's pace.
// The first pump comes a repaint's time after the start: a short plan costs no pump at all.
class QuietHooks : public WorkHooks {
public:
    explicit QuietHooks(WorkHooks& hooks) : hooks_(hooks) { sinceLastPump_.start(); }
    // RetargetPairs is given these hooks and may call this often; a call within 10 ms of the last
    // pump returns without reaching the real hooks.
    void ProcessPendingEvents() override {
        if (sinceLastPump_.elapsed() >= kIntervalMs) {
            hooks_.ProcessPendingEvents();
            sinceLastPump_.start();
        }
    }
    bool VerboseLogging() const override { return false; }
    void Logme(const QString&) override {}

private:
    static constexpr qint64 kIntervalMs = 10;
    WorkHooks& hooks_;
    QElapsedTimer sinceLastPump_;
};

// Uses the identity found by the check stage, not one from a later write: should a write give the
// file a new identity on disk, its key in the version map stays the same.
std::pair<std::uint64_t, std::uint64_t> Identity(const RunFile& file) {
    return {file.loaded.device, file.loaded.file};
}

// Compares whole contents rather than versions, because a failed write may have touched the file
// and still left, or restored, its old bytes.
bool SameBytesAsBackup(const RunFile& file) {
    try {
        return platform::ReadWholeFile(ToPlatformPath(file.path)) ==
               platform::ReadWholeFile(ToPlatformPath(file.backupPath));
    } catch (const platform::Error&) {
        return false; // taken as changed: the put-back tries the file and names it if it fails
    }
}

} // namespace

// Before the run's first write to a file this is the version the check read. If two paths name one
// file and the first was written, the second gets the version that write left, not its own
// outdated `loaded`. The reference points into the map or into `file`, so it must not outlive
// them.
const platform::FileVersion& FileVersions::Expected(const RunFile& file) const {
    const auto found = latest_.find(Identity(file));
    return found == latest_.end() ? file.loaded : found->second;
}

void FileVersions::Written(const RunFile& file, const platform::FileVersion& version) {
    latest_[Identity(file)] = version;
}

json::TJSONDocument LoadObjectFile(const QString& path, platform::FileVersion& version,
                                   const platform::FileVersion* expected) {
    const std::u16string name = ToPlatformPath(path);
    const std::string bytes = platform::ReadCheckedFile(name, &version);
    // Another program's bytes may be anything: whether they are still ours is the first question.
    if (expected != nullptr && version != *expected) {
        throw platform::FileChangedError(name, platform::FileChangedError::What::changed, name);
    }
    json::TJSONDocument document = json::ParseJSONBytes(bytes);
    json::RequireObject(document);
    return document;
}

std::optional<platform::FileVersion> StageObjectFile(const QString& path, const json::TJSONObject& object,
                                                     const platform::FileVersion& expected,
                                                     platform::StagedWrites& writes) {
    const std::u16string name = ToPlatformPath(path);
    platform::CheckPath(name, false);
    // A version given back belongs in ReplaceRun::Rewritten, an empty result in
    // ReplaceRun::Staged: only the first means that the file has its new bytes.
    return writes.Stage(name, json::ToUtf8(object), &expected);
}

ReplaceRun::ReplaceRun(const QStringList& files, std::vector<Rename> renames)
    : files_(static_cast<std::size_t>(files.size())), renames_(std::move(renames)) {
    // Lets each row find its file by path in one lookup instead of a scan through the whole list.
    QHash<QString, qsizetype> indexOf;
    for (qsizetype i = 0; i < files.size(); ++i) {
        At(i).path = files[i];
        // One set per rename, even if it stays empty, because Choices indexes this vector by the
        // rename's position.
        At(i).checkedPairs.resize(renames_.size());
        indexOf.insert(files[i], i);
    }
    for (std::size_t r = 0; r < renames_.size(); ++r) {
        for (const ButtonRow& row : renames_[r].rows.rows) {
            // Rows of files outside this run are passed over. Several rows of one file add to the
            // same set: pairs {1, 2} and {2, 5} give {1, 2, 5}.
            if (const auto file = indexOf.constFind(row.file); file != indexOf.cend()) {
                At(*file).checkedPairs[r].insert(row.pairs.begin(), row.pairs.end());
            }
        }
    }
}

QStringList ReplaceRun::LoadAndCheck(WorkHooks& hooks) {
    QStringList unwritable;
    std::size_t keptBytes = 0;
    PacedPump pump(hooks);
    for (qsizetype i = 0; i < Count(); ++i) {
        hooks.Progress(QStringLiteral("Checking"), i, Count());
        pump();
        RunFile& file = At(i);
        file.document = LoadObjectFile(file.path, file.loaded);
        // Kept apart from the document, since the tree may be dropped below while the file still
        // counts as JSON.
        file.isJSON = static_cast<bool>(file.document);
        if (!file.isJSON) {
            continue;
        }
        lastObject_ = i;
        try {
            platform::CheckReplaceable(ToPlatformPath(file.path));
        } catch (const platform::Error& error) {
            // Collected rather than raised, so that one pass finds the reasons for all the files
            // that cannot be written.
            unwritable << ToQString(error.message());
        }
        // The sum also counts trees that are let go, and never falls. With trees of 5, 4 and 1 MiB
        // it reaches 5, 9 and 10: the first is kept, the other two are dropped and read again by
        // Document.
        keptBytes += file.document.AllocatedBytes();
        if (keptBytes > kKeptDocumentBytes) {
            file.document = json::TJSONDocument();
        }
    }
    return unwritable;
}

void ReplaceRun::SetBackupFolder(const QString& profileFolder, const QString& backupFolder) {
    for (RunFile& file : files_) {
        file.backupPath = PathInBackup(file.path, profileFolder, backupFolder);
    }
}

// The views point into renames_ and the `checked` pointers into files_, so a choice must not
// outlive the run. The order of renames_ matters, because each choice works on the tree that the
// one before it left.
std::vector<RetargetChoice> ReplaceRun::Choices(qsizetype i) const {
    std::vector<RetargetChoice> choices;
    for (std::size_t r = 0; r < renames_.size(); ++r) {
        const Rename& rename = renames_[r];
        choices.push_back({.kind = rename.kind,
                           .oldName = ToView(rename.currentName),
                           .newName = ToView(rename.newName),
                           .obsCollection = ToView(rename.obsCollection),
                           .filterSource = ToView(rename.filterSource),
                           .checked = &File(i).checkedPairs[r]});
    }
    return choices;
}

void ReplaceRun::PlanAfterBytes(WorkHooks& hooks) {
    QuietHooks quiet(hooks);
    for (qsizetype i = 0; i < Count(); ++i) {
        RunFile& file = At(i);
        if (!file.isJSON) {
            continue;
        }
        quiet.ProcessPendingEvents();
        // Works on a tree of its own, parsed from the copy, so that the one LoadAndCheck kept is
        // still unchanged when the real rewrite asks for it.
        const std::string copy = platform::ReadWholeFile(ToPlatformPath(file.backupPath));
        file.beforeSize = static_cast<qint64>(copy.size());
        file.beforeHash = BytesHash(copy);
        json::TJSONDocument document = json::ParseJSONBytes(copy);
        json::TJSONObject* object = json::RequireObject(document);
        for (const RetargetChoice& choice : Choices(i)) {
            RetargetPairs(document, object, choice, quiet);
        }
        // StageObjectFile uses the same ToUtf8, so the size and hash taken here describe the bytes
        // the rewrite will produce from the same choices.
        const std::string bytes = json::ToUtf8(*object);
        file.afterSize = static_cast<qint64>(bytes.size());
        file.afterHash = BytesHash(bytes);
    }
}

// PlanAfterBytes has to run first: without it the entries would carry sizes of -1 and empty
// hashes. Paths are cut by length: for the cleaned folder "C:/P" rootLength is 5, and
// "C:/P/a/b.json" becomes "a/b.json" before its separators are made native.
RunRecord ReplaceRun::Record(const ReplaceRequest& request, const QString& backupFolder,
                             const QDateTime& started) const {
    RunRecord record;
    record.command = RunRecord::Command::replace;
    record.profileFolder = WithoutOneTrailingDelimiter(request.profileFolder);
    record.backupFolder = backupFolder;
    record.profileName = request.profileNames.join(QStringLiteral(", "));
    record.oldName = OldNamesOf(renames_);
    record.newName = NewNamesOf(renames_);
    record.started = started;
    record.writer = QCoreApplication::applicationPid();
    // The same relative path under which the backup holds the file (the checks made sure each
    // file lies below the profile folder).
    const qsizetype rootLength = CleanedPath(request.profileFolder).size() + 1;
    for (const RunFile& file : files_) {
        if (file.isJSON) {
            record.entries.push_back({RunRecordEntry::Change::rewrite,
                                      QDir::toNativeSeparators(CleanedPath(file.path).mid(rootLength)), file.afterSize,
                                      file.afterHash, file.beforeSize, file.beforeHash});
        }
    }
    return record;
}

QStringList ReplaceRun::RewrittenFolders() const {
    QStringList folders;
    // The set answers whether a folder was seen, while the list keeps the order in which the
    // folders first came up.
    QSet<QString> seen;
    for (const RunFile& file : files_) {
        if (file.rewritten) {
            const QString folder = ParentFolder(file.path);
            if (!seen.contains(folder)) {
                seen.insert(folder);
                folders << folder;
            }
        }
    }
    return folders;
}

qsizetype ReplaceRun::RewrittenCount() const {
    return std::ranges::count_if(files_, [](const RunFile& file) { return file.rewritten; });
}

// Meant for files with isJSON set; any other has no tree and ends in the error below. The
// reference is good for changes until Staged or Rewritten empties the tree.
json::TJSONDocument& ReplaceRun::Document(qsizetype i) {
    RunFile& file = At(i);
    if (!file.document) {
        // Not stored in file.loaded, whose identity is the key under which the version map finds
        // this file.
        platform::FileVersion reread;
        file.document = LoadObjectFile(file.path, reread, &versions_.Expected(file));
        if (!file.document) {
            const std::u16string path = ToPlatformPath(file.path);
            throw platform::FileChangedError(path, platform::FileChangedError::What::changed, path);
        }
    }
    return file.document;
}

const platform::FileVersion& ReplaceRun::Expected(qsizetype i) const {
    return versions_.Expected(File(i));
}

// Leaves `rewritten` false, since the file still has its old bytes: if the run fails before they
// are replaced, the put-back passes this file over.
void ReplaceRun::Staged(qsizetype i) {
    At(i).document = json::TJSONDocument();
}

void ReplaceRun::Rewritten(qsizetype i, const platform::FileVersion& version) {
    RunFile& file = At(i);
    versions_.Written(file, version);
    // From here on the file takes part in the put-back and its folder appears in RewrittenFolders.
    file.rewritten = true;
    file.document = json::TJSONDocument();
}

QString ReplaceRun::PutBackAfterFailure(qsizetype failed, const std::exception& error, const QString& currentName,
                                        const QString& newName, const QString& backupFolder, WorkHooks& hooks) {
    RunFile& failedFile = At(failed);
    const QString reason = ErrorText(error);
    hooks.Logme(QStringLiteral("  Replace failed at ") + failedFile.path + QStringLiteral(": ") + OneLine(reason));
    // A failed write leaves its file as it was, unless writing it in place failed and even its old
    // bytes could not be written back. A file another program changed is that program's now.
    if (!dynamic_cast<const platform::FileChangedError*>(&error) && !SameBytesAsBackup(failedFile)) {
        // Takes the version the file has now as the one this run left. The guarded write in the
        // loop below would otherwise expect the version from before the failed write and refuse
        // the damaged file.
        if (const auto now = platform::CurrentVersion(ToPlatformPath(failedFile.path))) {
            failedFile.rewritten = true;
            versions_.Written(failedFile, *now);
        }
    }

    qsizetype putBack = 0;
    QStringList notPutBack;
    // Files after the failed one may have been written already: those that had to be written in place
    // when they were staged.
    for (qsizetype i = Count() - 1; i >= 0; --i) {
        RunFile& file = At(i);
        if (!file.rewritten) {
            continue;
        }
        // An error is noted for this file alone and the loop goes on, so one file that cannot be
        // restored does not keep the others from being put back.
        try {
            const std::string bytes = platform::ReadWholeFile(ToPlatformPath(file.backupPath));
            // The new version is stored at once, because another path of the same file may come up
            // later in this loop and must expect it.
            versions_.Written(file,
                              platform::WriteWholeFile(ToPlatformPath(file.path), bytes, &versions_.Expected(file)));
            hooks.Logme(QStringLiteral("  Put back ") + file.path);
            // The failed file is named separately in the message, so the count covers only the
            // others.
            if (i != failed) {
                ++putBack;
            }
        } catch (const std::exception& putBackError) {
            hooks.Logme(QStringLiteral("  Could not put back ") + file.path + QStringLiteral(": ") +
                        OneLine(ErrorText(putBackError)));
            notPutBack << file.path + QStringLiteral(": ") + OneLine(ErrorText(putBackError));
        }
    }

    if (notPutBack.isEmpty()) {
        hooks.Logme(QStringLiteral("Replace failed; nothing was changed"));
    } else {
        hooks.Logme(QStringLiteral("Replace failed; ") + CountOf(notPutBack.size(),
                                                                 QStringLiteral("file is not as it was"),
                                                                 QStringLiteral("files are not as they were")));
    }
    return ReplaceFailedMessage({currentName, newName, failedFile.path, reason}, putBack, notPutBack, backupFolder);
}
