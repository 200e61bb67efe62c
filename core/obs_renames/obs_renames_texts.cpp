/*
 * Builds the messages a user sees when the search for renames could not use a collection file, the
 * collection folder or the record of names. The functions only fill fixed English texts with the
 * values given and look at nothing on the disk. Those ending in "Why" return a sentence fragment,
 * which the kept and not kept notes take as `why`, so the wording of both sides has to fit
 * together.
 */
#include "core/obs_renames/obs_renames_texts.h"

#include <QDir>

namespace {

// Every path in these notes goes through here, so that on Windows it shows backslashes even when
// Qt handed it over with "/".
QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// What Quorvel does without the record.
QString WithoutRecord() {
    // A clause with no capital and no full stop: three of the record notes put it after a
    // semicolon and close the sentence themselves.
    return QStringLiteral("renames are found from OBS Studio's own backup files (*.json.bak) this time");
}

} // namespace

// The text ends with `reason` and adds no full stop, so any closing punctuation has to come with
// the reason.
QString ObsFileUnreadableNote(const QString& file, const QString& reason) {
    return QStringLiteral("%1 could not be read, so no renames are looked for in it: %2").arg(Shown(file), reason);
}

QString ObsFileNotJsonNote(const QString& file) {
    return QStringLiteral("%1 holds no scene collection that OBS Studio writes (no JSON object), so no renames are "
                          "looked for in it.")
        .arg(Shown(file));
}

QString ObsFileNoUuidsNote(const QString& collection, const QString& file) {
    return QStringLiteral("The scene collection \"%1\" (%2) keeps no uuid beside its names, as OBS Studio before "
                          "29.1 wrote them, so its renames cannot be found.")
        .arg(collection, Shown(file));
}

// All values go to one arg() call, which fills the markers in a single pass. With chained calls, a
// collection named "Show %2" would have its own "%2" replaced by the next value.
QString ObsFileDuplicateUuidNote(const QString& collection, const QString& file, const QString& uuid) {
    return QStringLiteral("The scene collection \"%1\" (%2) gives one uuid (%3) to two of its sources or filters, so "
                          "no renames are looked for in it.")
        .arg(collection, Shown(file), uuid);
}

QString ObsFolderMissingNote(const QString& folder) {
    return QStringLiteral("OBS Studio's scene collection folder %1 does not exist, so no renames are looked for.")
        .arg(Shown(folder));
}

QString ObsRecordDamagedWhy() {
    return QStringLiteral("is damaged");
}

QString ObsRecordOtherVersionWhy(const QString& version) {
    return QStringLiteral("was written by another version of Quorvel (format %1)").arg(version);
}

QString ObsRecordOtherHostWhy(const QString& host) {
    return QStringLiteral("was written on another computer (%1)").arg(host);
}

// With "is damaged" as `why` this reads "The record of OBS Studio's names, FILE, is damaged: it is
// kept as NAME beside it".
QString ObsRecordKeptNote(const QString& file, const QString& why, const QString& keptName) {
    return QStringLiteral("The record of OBS Studio's names, %1, %2: it is kept as %3 beside it and a new one is "
                          "started; %4.")
        .arg(Shown(file), why, keptName, WithoutRecord());
}

// Here " and could not be kept aside" follows `why`, so the fragment must be a verb phrase about
// the record, without closing punctuation.
QString ObsRecordNotKeptNote(const QString& file, const QString& why, const QString& reason) {
    return QStringLiteral("The record of OBS Studio's names, %1, %2 and could not be kept aside (%3): it is left as "
                          "it is and not updated; %4.")
        .arg(Shown(file), why, reason, WithoutRecord());
}

QString ObsRecordUnreadableNote(const QString& file, const QString& reason) {
    return QStringLiteral("The record of OBS Studio's names, %1, could not be read (%2): it is left as it is and not "
                          "updated; %3.")
        .arg(Shown(file), reason, WithoutRecord());
}

QString ObsRecordNotWrittenNote(const QString& file, const QString& reason) {
    return QStringLiteral("The record of OBS Studio's names, %1, could not be written (%2): the renames listed are "
                          "found again at the next start.")
        .arg(Shown(file), reason);
}

QString ObsRenamesFailedNote(const QString& reason) {
    return QStringLiteral("The renames made in OBS Studio could not be looked for: %1").arg(reason);
}
