#include "core/recovery/recovery.h"

#include "core/backup/backup_catalog.h"
#include "core/backup/backup_layout.h"
#include "core/backup/backup_source.h"
#include "core/message_text.h"
#include "core/paths.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "core/recovery/recovery_texts.h"
#include "platform/durability.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/folder_tree.h"
#include "platform/leftovers.h"
#include "platform/process_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <string>

namespace {

QString Under(const QString& root, const QString& relative) {
    return JoinPath(WithoutOneTrailingDelimiter(root), relative);
}

std::optional<std::string> BytesIfThere(const QString& path) {
    const std::u16string name = ToPlatformPath(path);
    if (!platform::FileExists(name)) {
        return std::nullopt;
    }
    return platform::ReadWholeFile(name);
}

// The files beside the backups in the backups folder whose names end with `suffix`.
QStringList FilesBesideBackups(const QString& backupBaseFolder, const QString& suffix) {
    QStringList found;
    for (const QString& file : ListBackupsFolder(backupBaseFolder).files) {
        if (file.endsWith(suffix)) {
            found << QDir::toNativeSeparators(file);
        }
    }
    return found;
}

// A temporary file is removed only once the process that wrote it has ended: another Quorvel's
// write may be under way. One that names this process's own id is no write under way either, since
// this process looks for them only between its writes: an ended run had the same id (ids come round
// again after a restart, and a sandbox gives every start the same one).
bool IsEndedWriteLeftover(std::u16string_view name) {
    const std::optional<std::uint64_t> writer = platform::WriterOfLeftover(name);
    return writer && (*writer == static_cast<std::uint64_t>(QCoreApplication::applicationPid()) ||
                      !platform::ProcessExists(*writer));
}

// Removes the files below `root` whose own names are of the kind; gives how many went.
int RemoveMatching(const QString& root, bool (*isOfKind)(std::u16string_view name)) {
    int removed = 0;
    for (const platform::TreeEntry& entry : platform::ListFolderTree(ToPlatformPath(root))) {
        const QString path = FromPlatformPath(entry.path);
        const QString name = LastPathPart(path);
        if (entry.kind == platform::TreeEntry::Kind::file && isOfKind(ToPlatformPath(name))) {
            platform::RemoveFile(ToPlatformPath(Under(root, path)));
            ++removed;
        }
    }
    return removed;
}

// What one listed entry needs.
enum class Step { none, writeBefore, removeFile, createFolder, removeFolder, changedSince };

// The bytes the run wrote for this entry, or nothing when only the source folder knows them.
bool IsRunsBytes(const RunRecordEntry& entry, const RunRecord& record, const std::string& now) {
    if (entry.afterSize) {
        return static_cast<qint64>(now.size()) == *entry.afterSize && BytesHash(now) == entry.afterHash;
    }
    const std::optional<std::string> after = BytesIfThere(Under(record.sourceFolder, entry.path));
    return after && *after == now;
}

// A write in place (a file with other hard links) cut off between its bytes and its truncation: the
// run's bytes followed by the tail of the old ones; or a put-back in place cut off the same way: the
// old bytes followed by the tail of the run's. The run's bytes are known by their size and hash, or
// lie in the source folder.
bool IsTornWrite(const RunRecordEntry& entry, const RunRecord& record, const std::string& before,
                 const std::string& now) {
    std::optional<std::string> after;
    if (!entry.afterSize) {
        after = BytesIfThere(Under(record.sourceFolder, entry.path));
        if (!after) {
            return false;
        }
    }
    const auto afterSize = static_cast<std::size_t>(after ? static_cast<qint64>(after->size()) : *entry.afterSize);
    const std::string_view seen(now);
    if (now.size() == before.size() && now.size() > afterSize) {
        const std::string_view head = seen.substr(0, afterSize);
        const bool runsHead = after ? head == *after : BytesHash(head) == entry.afterHash;
        return runsHead && seen.substr(afterSize) == std::string_view(before).substr(afterSize);
    }
    if (now.size() == afterSize && now.size() > before.size() && now.starts_with(before)) {
        return !after || seen.substr(before.size()) == std::string_view(*after).substr(before.size());
    }
    return false;
}

// What an entry of a file that was there before the run needs, its backup copy taken as sound.
Step FileStepFrom(const RunRecordEntry& entry, const RunRecord& record, const std::string& before,
                  const std::optional<std::string>& now) {
    if (!now) {
        return entry.change == RunRecordEntry::Change::remove ? Step::writeBefore : Step::changedSince;
    }
    if (*now == before) {
        return Step::none;
    }
    if (entry.change == RunRecordEntry::Change::rewrite &&
        (IsRunsBytes(entry, record, *now) || IsTornWrite(entry, record, before, *now))) {
        platform::CheckReplaceable(ToPlatformPath(Under(record.profileFolder, entry.path)));
        return Step::writeBefore;
    }
    return Step::changedSince;
}

Step FileStep(const RunRecordEntry& entry, const RunRecord& record) {
    const QString target = Under(record.profileFolder, entry.path);
    const std::optional<std::string> now = BytesIfThere(target);
    if (entry.change == RunRecordEntry::Change::create) {
        return !now ? Step::none : IsRunsBytes(entry, record, *now) ? Step::removeFile : Step::changedSince;
    }
    const QString backupCopy = Under(record.backupFolder, entry.path);
    if (!platform::FileExists(ToPlatformPath(backupCopy))) {
        throw platform::Error(u"its backup lacks \"" + ToPlatformPath(backupCopy) + u"\"");
    }
    const std::string before = platform::ReadWholeFile(ToPlatformPath(backupCopy));
    const Step step = FileStepFrom(entry, record, before, now);
    if (IsBytesBefore(entry, before)) {
        return step;
    }
    // The copy is damaged: it may be written back nowhere. A file that still holds its bytes from
    // before needs nothing; one that holds other bytes than the run's is another program's.
    if (now && IsBytesBefore(entry, *now)) {
        return Step::none;
    }
    if (step == Step::writeBefore) {
        throw platform::Error(u"its backup copy \"" + ToPlatformPath(backupCopy) +
                              u"\" no longer holds the file's content from before the run (it was changed or "
                              u"damaged since), so \"" +
                              ToPlatformPath(target) + u"\" cannot be put back from it");
    }
    return Step::changedSince;
}

Step FolderStep(const RunRecordEntry& entry, const RunRecord& record) {
    const bool there = QFileInfo(Under(record.profileFolder, entry.path)).isDir();
    if (entry.change == RunRecordEntry::Change::removeFolder) {
        return there ? Step::none : Step::createFolder;
    }
    return there ? Step::removeFolder : Step::none;
}

std::vector<Step> PlanSteps(const RunRecord& record) {
    if (!QFileInfo(record.profileFolder).isDir()) {
        throw platform::Error(u"the folder is not there");
    }
    if (!QFileInfo(record.backupFolder).isDir()) {
        throw platform::Error(u"the backup made before the run is missing: " + ToPlatformPath(record.backupFolder));
    }
    if (!record.sourceFolder.isEmpty() && !QFileInfo(record.sourceFolder).isDir()) {
        throw platform::Error(u"the backup it restored from is missing: " + ToPlatformPath(record.sourceFolder));
    }
    std::vector<Step> steps;
    for (const RunRecordEntry& entry : record.entries) {
        const bool folder = entry.change == RunRecordEntry::Change::createFolder ||
                            entry.change == RunRecordEntry::Change::removeFolder;
        steps.push_back(folder ? FolderStep(entry, record) : FileStep(entry, record));
    }
    return steps;
}

void Act(const RunRecord& record, const RunRecordEntry& entry, Step step, WorkHooks& hooks) {
    const QString target = Under(record.profileFolder, entry.path);
    switch (step) {
    case Step::createFolder:
        hooks.Logme(QStringLiteral("  Creating folder ") + target);
        platform::CreateFolder(ToPlatformPath(target));
        break;
    case Step::writeBefore: {
        hooks.Logme(QStringLiteral("  Put back ") + target);
        const QString backupCopy = Under(record.backupFolder, entry.path);
        const bool created = !platform::FileExists(ToPlatformPath(target));
        platform::WriteWholeFile(ToPlatformPath(target), platform::ReadWholeFile(ToPlatformPath(backupCopy)));
        if (created) {
            platform::CopyFileMode(ToPlatformPath(backupCopy), ToPlatformPath(target));
        }
        break;
    }
    case Step::removeFile:
        hooks.Logme(QStringLiteral("  Removing ") + target);
        platform::RemoveFile(ToPlatformPath(target));
        break;
    case Step::removeFolder:
        hooks.Logme(QStringLiteral("  Removing folder ") + target);
        platform::RemoveEmptyFolder(ToPlatformPath(target));
        break;
    case Step::none:
    case Step::changedSince:
        break;
    }
}

// The entries of one kind of folder step, outermost first (a folder's path is shorter than those below it).
std::vector<std::size_t> FolderStepsByDepth(const RunRecord& record, const std::vector<Step>& steps, Step kind) {
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == kind) {
            chosen.push_back(i);
        }
    }
    std::stable_sort(chosen.begin(), chosen.end(), [&record](std::size_t a, std::size_t b) {
        return record.entries[a].path.size() < record.entries[b].path.size();
    });
    return chosen;
}

} // namespace

QStringList FindRunRecords(const QString& backupBaseFolder) {
    return FilesBesideBackups(backupBaseFolder, QString::fromLatin1(kRunRecordSuffix));
}

int RemoveEndedWritesLeftovers(const QString& backupBaseFolder) {
    int removed = 0;
    for (const QString& path : FilesBesideBackups(backupBaseFolder, QStringLiteral(".tmp"))) {
        if (IsEndedWriteLeftover(ToPlatformPath(LastPathPart(path)))) {
            platform::RemoveFile(ToPlatformPath(path));
            ++removed;
        }
    }
    // Not synced: a removal that a crash takes back is simply made again at the next start.
    return removed;
}

QStringList FindIncompleteBackups(const QString& backupBaseFolder) {
    QStringList backups;
    for (const QString& backup : ListBackupsFolder(backupBaseFolder).backups) {
        if (QFileInfo(IncompleteMarkerOf(backup)).isFile()) {
            backups << QDir::toNativeSeparators(backup);
        }
    }
    return backups;
}

int RemoveCopyLeftovers(const QString& backupFolder) {
    const int removed = RemoveMatching(backupFolder, platform::IsCopyLeftover);
    if (removed > 0) {
        platform::SyncVolume(ToPlatformPath(backupFolder));
    }
    return removed;
}

namespace {

PutBackReport PutBackSteps(const RunRecord& record, const std::vector<Step>& steps, WorkHooks& hooks) {
    PutBackReport report;
    // Whatever the order of the run's own steps, a name the run gave to a file may have been a
    // folder's before, and the other way round: what the run added goes first (files, then its
    // folders innermost first, once they are empty), then the folders it removed come back
    // (outermost first), and only then are files written back into them.
    const auto isFolder = [](const RunRecordEntry& entry) {
        return entry.change == RunRecordEntry::Change::createFolder ||
               entry.change == RunRecordEntry::Change::removeFolder;
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == Step::removeFile) {
            Act(record, record.entries[i], steps[i], hooks);
            hooks.ProcessPendingEvents();
        }
    }
    const std::vector<std::size_t> removals = FolderStepsByDepth(record, steps, Step::removeFolder);
    for (auto it = removals.rbegin(); it != removals.rend(); ++it) {
        Act(record, record.entries[*it], steps[*it], hooks);
    }
    for (const std::size_t i : FolderStepsByDepth(record, steps, Step::createFolder)) {
        Act(record, record.entries[i], steps[i], hooks);
    }
    for (std::size_t i = steps.size(); i-- > 0;) {
        const RunRecordEntry& entry = record.entries[i];
        hooks.Progress(QStringLiteral("Putting back"), static_cast<qsizetype>(steps.size() - 1 - i),
                       static_cast<qsizetype>(steps.size()));
        if (isFolder(entry)) {
            continue;
        }
        ++report.files;
        if (steps[i] == Step::changedSince) {
            report.changedSince.prepend(Under(record.profileFolder, entry.path));
        } else if (steps[i] != Step::none) {
            if (steps[i] == Step::writeBefore) {
                Act(record, entry, steps[i], hooks);
                hooks.ProcessPendingEvents();
            }
            ++report.putBack;
        }
    }
    report.leftovers = RemoveMatching(record.profileFolder, IsEndedWriteLeftover);
    if (QFileInfo::exists(IncompleteMarkerOf(record.backupFolder))) {
        report.leftovers += RemoveMatching(record.backupFolder, platform::IsCopyLeftover);
    }
    for (const QString& changed : report.changedSince) {
        hooks.Logme(QStringLiteral("  Left alone (changed by another program since): ") + changed);
    }
    platform::SyncVolume(ToPlatformPath(record.profileFolder));
    platform::SyncVolume(ToPlatformPath(record.backupFolder));
    return report;
}

} // namespace

PutBackReport PutFolderBack(const RunRecord& record, WorkHooks& hooks) {
    const std::vector<Step> steps = PlanSteps(record);
    try {
        return PutBackSteps(record, steps, hooks);
    } catch (const std::exception& error) {
        // Also when a backup copy read whole does not fit in memory: the folder has begun to change.
        throw PutBackStopped(ErrorText(error).toStdU16String());
    }
}

std::optional<Problem> RecordPlaceProblem(const QString& recordFile, const QString& backupBaseFolder,
                                          const RunRecord& record) {
    const QString base = ResolvedPath(backupBaseFolder);
    const QString ownBackup = BackupOfRunRecord(recordFile);
    if (!IsSameFolder(ResolvedPath(BackupBaseFolder(record.profileFolder)), base)) {
        return Problem{
            QStringLiteral("it was made for the profile folder \"%1\", whose backups are not kept where it lies")
                .arg(record.profileFolder)};
    }
    if (!IsSameFolder(ResolvedPath(record.backupFolder), ResolvedPath(ownBackup))) {
        return Problem{QStringLiteral("its backup is recorded as \"%1\", not the folder \"%2\" beside it")
                           .arg(record.backupFolder, ownBackup)};
    }
    if (const std::optional<QString> source = RecordedSourceOf(ownBackup);
        source && !IsSameFolder(ResolvedPath(*source), ResolvedPath(record.profileFolder))) {
        return Problem{QStringLiteral("its backup was copied from the profile folder \"%1\", not from \"%2\"")
                           .arg(*source, record.profileFolder)};
    }
    if (!record.sourceFolder.isEmpty() && !IsSameOrInsideFolder(ResolvedPath(record.sourceFolder), base)) {
        return Problem{
            QStringLiteral("the backup it restored from, \"%1\", does not lie beside it").arg(record.sourceFolder)};
    }
    return std::nullopt;
}

RecoveryOutcome RecoverRun(const QString& recordFile, const QString& backupBaseFolder, const QString& shortDateFormat,
                           const QString& longTimeFormat, WorkHooks& hooks) {
    hooks.Logme(QStringLiteral("Found the record of a run that was cut off: ") + recordFile);
    RecoveryOutcome outcome;
    const auto done = [&hooks, &outcome](RecoveryOutcome::Result result, const QString& message) {
        outcome.result = result;
        outcome.message = message;
        hooks.Logme(OneLine(message));
        return outcome;
    };
    RunRecord record;
    try {
        record = ReadRunRecord(recordFile);
    } catch (const platform::Error& error) {
        return done(RecoveryOutcome::Result::unreadable,
                    UnreadableRunRecordMessage(recordFile, ToQString(error.message())));
    }
    outcome.profileFolder = record.profileFolder;
    const QString started = QLocale().toString(record.started, shortDateFormat + QStringLiteral(" ") + longTimeFormat);
    if (const std::optional<Problem> problem = RecordPlaceProblem(recordFile, backupBaseFolder, record)) {
        return done(RecoveryOutcome::Result::elsewhere,
                    RunRecordElsewhereMessage(record, started, recordFile, problem->message));
    }
    PutBackReport report;
    try {
        report = PutFolderBack(record, hooks);
    } catch (const PutBackStopped& error) {
        return done(RecoveryOutcome::Result::notPutBack,
                    RunPutBackStoppedMessage(record, started, ToQString(error.message())));
    } catch (const std::exception& error) {
        return done(RecoveryOutcome::Result::notPutBack, RunNotPutBackMessage(record, started, ErrorText(error)));
    }
    try {
        RemoveRunRecord(recordFile);
    } catch (const platform::Error& error) {
        return done(RecoveryOutcome::Result::recordStayed,
                    RunPutBackRecordStayedMessage(record, started, report, recordFile, ErrorText(error)));
    }
    return done(RecoveryOutcome::Result::putBack, RunPutBackMessage(record, started, report));
}
