// Recovery: a Replace or a Restore that was cut off (the process killed, the machine down) left its
// record beside its backup; the profile folder it names is put back before anything else looks at it.

#include "ui/form1.h"

#include "core/profile_paths.h"
#include "core/recovery.h"
#include "core/stream_deck_process.h"

// Runs at discovery, which FormCreate starts too, and before Replace and Restore: the profile list
// and an analysis must not show a folder half retargeted, and a command must not work on one. The
// backups folder may be shared by profile folders side by side (ProfilesV2, ProfilesV3): each record
// names the folder its run changed, and that folder is put back. Gives whether a record was found.
bool TForm1::RecoverCutOffRuns(const QString& profileFolder) {
    if (WithoutOneTrailingDelimiter(profileFolder).isEmpty()) {
        return false;
    }
    const QString base = BackupBaseFolder(profileFolder);
    for (const QString& backup : FindIncompleteBackups(base)) {
        try {
            if (const int removed = RemoveCopyLeftovers(backup); removed > 0) {
                Logme(QStringLiteral("Removed %1 temporary files of the backup that did not finish: %2")
                          .arg(removed)
                          .arg(backup));
            }
        } catch (const std::exception&) {
            // Leftovers that stay harm nothing: the backup is listed as incomplete and never restored.
        }
    }
    try {
        if (const int removed = RemoveEndedWritesLeftovers(base); removed > 0) {
            Logme(QStringLiteral("Removed %1 temporary files of writes that did not finish in %2")
                      .arg(removed)
                      .arg(base));
        }
    } catch (const std::exception&) {
        // Leftovers that stay harm nothing: no listing and no run reads them.
    }
    const QStringList records = FindRunRecords(base);
    if (records.isEmpty()) {
        return false;
    }
    // The application writes its profiles from memory when it quits: a folder put back now would
    // be overwritten.
    if (StreamDeckIsRunning()) {
        Logme(QStringLiteral("A run that was cut off is put back once the Stream Deck application is closed: ") +
              records.join(QStringLiteral(", ")));
        return true;
    }
    for (const QString& record : records) {
        dialogs().ShowMessage(RecoverRun(record, clock().ShortDateFormat(), clock().LongTimeFormat(), *this));
    }
    return true;
}
