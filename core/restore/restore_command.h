#pragma once

#include "core/backup/backup_catalog.h"
#include "core/command_seams.h"
#include "core/recovery/run_record.h"
#include "core/restore/restore_plan.h"

#include <QString>
#include <optional>

// What a Restore that succeeded did: the backup the profile folder holds again, and the backup of
// the folder made just before.
struct RestoreDone {
    BackupInfo backup;
    QString freshBackup;
};

// The "Restore backup…" command: makes the profile folder again what one of its backups holds.
// Takes the backups lock, puts back cut-off runs, lets the user pick a backup and agree, backs the
// folder up, records the run and makes the folder hold the backup; after any failure puts back what
// it held. Gives what it restored, or nothing when it stopped (the user has been told why, and what
// was and was not changed).
class RestoreCommand {
public:
    explicit RestoreCommand(const CommandSeams& seams) : seams_(seams) {}

    std::optional<RestoreDone> Run(const QString& profileFolder);

private:
    // The steps of Run, each ending the command when it returns false or nothing.
    std::optional<BackupInfo> PickBackupToRestore(const QString& profileFolder);
    std::optional<FolderListing> ReadRestorableBackup(const QString& profileFolder, const BackupInfo& backup);
    bool RestoreFrom(const QString& profileFolder, const FolderListing& wanted, const BackupInfo& backup,
                     const QString& freshBackup);
    std::optional<RunRecord> RecordRestore(const QString& profileFolder, const FolderListing& wanted,
                                           const BackupInfo& backup, const QString& freshBackup);
    bool ApplyRecordedRestore(const RunRecord& record, const FolderListing& wanted, const QString& recordFile,
                              const QString& freshBackup);
    void PutBackAfterFailedRestore(const QString& folder, const QString& recordFile, const QString& failure,
                                   const QString& freshBackup);
    bool EndRestore(const QString& recordFile, const QString& profileFolder, const BackupInfo& backup,
                    const QString& freshBackup);

    CommandSeams seams_;
};
