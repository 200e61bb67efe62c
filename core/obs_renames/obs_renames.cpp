/*
 * Finds the OBS names that differ from the ones last settled and keeps the record of settled names
 * up to date. Run loads the record, reads the collection files, pairs them with recorded
 * collections and makes records for the unpaired ones. It then applies the settled renames, brings
 * each record up to its file, lists the differences and saves the record if its text changed. The
 * order matters: Settle must change the recorded names before ApplyCurrent compares them, and
 * RenamesOf relies on the item order ApplyCurrent leaves. Both public update functions go through
 * Guarded, which turns a standard exception into a note.
 */
#include "core/obs_renames/obs_renames.h"

#include "core/clock.h"
#include "core/message_text.h"
#include "core/obs_renames/obs_name_record.h"
#include "core/obs_renames/obs_renames_texts.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/file_listing.h"

#include <QHash>
#include <QSet>
#include <QSysInfo>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace {

// Windows and macOS find a file under its name in any letter case; Linux only as written.
#if defined(_WIN32) || defined(__APPLE__)
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// What the scene collection folder holds now.
struct Snapshot {
    std::vector<ObsCollectionNames> collections; // the files that gave names, in file name order
    QStringList orphanBackups;                   // full paths of "*.json.bak" whose "*.json" is gone
    QStringList notes;
};

std::vector<QString> SortedNames(const QString& folder, const QString& mask) {
    std::vector<QString> names;
    for (const std::u16string& name : platform::ListFolderFileNames(ToPlatformPath(JoinPath(folder, mask)))) {
        names.push_back(FromPlatformPath(name));
    }
    // Ties in MatchCollections go to the earlier file, so a fixed order makes the same folder give
    // the same pairing on every run.
    std::sort(names.begin(), names.end());
    return names;
}

void NoteProblem(const ObsNamesRead& read, const QString& file, QStringList& notes) {
    // There is no default branch, so a compiler's switch warning can point out a problem added
    // without a note.
    switch (read.problem) {
    case ObsNamesProblem::none:
        break;
    case ObsNamesProblem::unreadable:
        notes << ObsFileUnreadableNote(file, read.detail);
        break;
    case ObsNamesProblem::notJson:
        notes << ObsFileNotJsonNote(file);
        break;
    case ObsNamesProblem::noUuids:
        notes << ObsFileNoUuidsNote(read.collectionName, file);
        break;
    case ObsNamesProblem::duplicateUuid:
        notes << ObsFileDuplicateUuidNote(read.collectionName, file, read.detail);
        break;
    }
}

// The names a collection file holds, as the record saw them in the same bytes.
ObsCollectionNames NamesAsRecorded(const ObsRecordCollection& record, const QString& file) {
    // These are the names last seen (`lastName`, `now`), not the settled ones. The result must
    // look as if the file had been parsed; with the settled names, ApplyCurrent would take every
    // pending rename as undone and clear its time.
    ObsCollectionNames names{.name = record.lastName,
                             .file = file,
                             .items = {},
                             .sourceUuids = record.sourceUuids,
                             .withoutUuid = 0,
                             .stamp = record.stamp};
    names.items.reserve(record.items.size());
    for (const ObsRecordItem& item : record.items) {
        names.items.push_back({.uuid = item.uuid, .kind = item.kind, .name = item.now, .sourceUuid = item.sourceUuid});
    }
    return names;
}

// The record's collection last read from the file `name` when it held the same bytes.
const ObsRecordCollection* Unchanged(const std::vector<ObsRecordCollection>& recorded, const QString& name,
                                     const ObsFileStamp& stamp) {
    for (const ObsRecordCollection& collection : recorded) {
        // A collection without a stamp matches no bytes, so its file is parsed. The file name must
        // agree too, since a copy under another name can hold the same bytes.
        if (collection.stamp == stamp && collection.file == name) {
            return &collection;
        }
    }
    return nullptr;
}

// Each file is read, and parsed unless the record holds it with the same bytes.
Snapshot ReadFolder(const QString& folder, const std::vector<ObsRecordCollection>& recorded) {
    Snapshot snapshot;
    // The mask takes the whole name, so "*.json" lists no backup.
    const std::vector<QString> files = SortedNames(folder, QStringLiteral("*.json"));
    for (const QString& name : files) {
        const QString file = JoinPath(folder, name);
        std::string bytes;
        try {
            bytes = platform::ReadWholeFile(ToPlatformPath(file));
        } catch (const platform::Error& error) {
            // One unreadable file costs only its own names; the others are still read.
            snapshot.notes << ObsFileUnreadableNote(file, OneLine(ErrorText(error)));
            continue;
        }
        // The pointer leads into `recorded`, which does not change while the folder is read; the
        // names are copied out before Run appends to it.
        if (const ObsRecordCollection* known = Unchanged(recorded, name, StampOf(bytes))) {
            snapshot.collections.push_back(NamesAsRecorded(*known, file));
            continue;
        }
        ObsNamesRead read = ObsCollectionNamesOf(bytes, file);
        if (read.names) {
            snapshot.collections.push_back(std::move(*read.names));
        } else {
            NoteProblem(read, file, snapshot.notes);
        }
    }
    for (const QString& backup : SortedNames(folder, QStringLiteral("*.json.bak"))) {
        // Takes off ".bak": "Main.json.bak" is the backup of "Main.json".
        const QString live = backup.chopped(4);
        // Compared by the platform's own rule for letter case: on Windows "main.json" still covers
        // "Main.json.bak", while on Linux the two are unrelated and the backup is an orphan.
        const bool orphan = std::none_of(files.begin(), files.end(), [&live](const QString& name) {
            return name.compare(live, kFileNameCase) == 0;
        });
        if (orphan) {
            snapshot.orphanBackups << JoinPath(folder, backup);
        }
    }
    return snapshot;
}

// How many of the uuids `before` had in its "sources" are among `now`'s.
int SharedSources(const QStringList& before, const QSet<QString>& now) {
    int shared = 0;
    for (const QString& uuid : before) {
        shared += now.contains(uuid) ? 1 : 0;
    }
    return shared;
}

// More than half of `before`'s.
bool IsMajorityOf(int shared, const QStringList& before) {
    // Of 10 recorded sources 6 shared are enough and 5 are not. An empty list never matches, as
    // nothing can be shared with it.
    return shared > 0 && 2 * shared > before.size();
}

// Keeps `seen` as the time the name first left its settled one. With "Cam" settled, a change to
// "Cam A" on Monday and to "Cam B" on Tuesday is pending since Monday. A change back to "Cam"
// clears the time, and the next rename starts a new one.
void MarkPending(const QString& settled, const QString& current, QDateTime& seen, const QDateTime& now) {
    if (settled == current) {
        seen = {};
    } else if (!seen.isValid()) {
        seen = now;
    }
}

// A record of `baseline`'s names, as if Quorvel had seen them then.
ObsRecordCollection RecordOf(const ObsCollectionNames& baseline) {
    // Settled and last seen names start out equal; differences arise when ApplyCurrent compares
    // them with the file. The stamp stays empty because `baseline` may come from a backup, whose
    // bytes are not the file's; ApplyCurrent fills it in.
    ObsRecordCollection collection{.name = baseline.name,
                                   .lastName = baseline.name,
                                   .file = LastPathPart(baseline.file),
                                   .seen = {},
                                   .sourceUuids = baseline.sourceUuids,
                                   .items = {},
                                   .stamp = {}};
    collection.items.reserve(baseline.items.size());
    for (const ObsNamedItem& item : baseline.items) {
        collection.items.push_back({.uuid = item.uuid,
                                    .kind = item.kind,
                                    .sourceUuid = item.sourceUuid,
                                    .name = item.name,
                                    .seen = {},
                                    .now = item.name});
    }
    return collection;
}

// The record of one collection brought up to what its file holds now: the settled names kept for
// every uuid still there under its kind and source, new ones added under their names, gone ones
// forgotten, in the file's order.
void ApplyCurrent(ObsRecordCollection& record, const ObsCollectionNames& current, const QDateTime& now) {
    // A uuid occurs once in a file that gave names, so one position for each is enough, and the
    // move below takes each recorded item at most once.
    QHash<QString, qsizetype> index;
    index.reserve(static_cast<qsizetype>(record.items.size()));
    for (std::size_t i = 0; i < record.items.size(); ++i) {
        index.insert(record.items[i].uuid, static_cast<qsizetype>(i));
    }
    std::vector<ObsRecordItem> items;
    items.reserve(current.items.size());
    for (const ObsNamedItem& item : current.items) {
        const auto found = index.constFind(item.uuid);
        ObsRecordItem* kept = found == index.cend() ? nullptr : &record.items[static_cast<std::size_t>(*found)];
        // A uuid that now has another kind or sits on another source counts as a new item: its
        // present name is settled at once and no rename is reported.
        if (kept && kept->kind == item.kind && kept->sourceUuid == item.sourceUuid) {
            items.push_back(std::move(*kept));
        } else {
            items.push_back({.uuid = item.uuid,
                             .kind = item.kind,
                             .sourceUuid = item.sourceUuid,
                             .name = item.name,
                             .seen = {},
                             .now = {}});
        }
        // Set for kept and new items alike. A new item has two equal names here, so MarkPending
        // leaves it without a time.
        items.back().now = item.name;
        MarkPending(items.back().name, item.name, items.back().seen, now);
    }
    record.items = std::move(items);
    record.lastName = current.name;
    record.file = LastPathPart(current.file);
    record.sourceUuids = current.sourceUuids;
    // The stamp must go in together with the names it belongs to. Set without them, it would make
    // the next run skip the parse and take outdated names for the present ones.
    record.stamp = current.stamp;
    MarkPending(record.name, current.name, record.seen, now);
}

// Pairs each current collection with the record's collection it is, as the header's rules say:
// by the uuids of its sources first, then by its name as last seen. -1: none.
std::vector<int> MatchCollections(const std::vector<ObsRecordCollection>& record,
                                  const std::vector<ObsCollectionNames>& current) {
    // For each source uuid, the recorded collections that hold it. There can be several, as when a
    // collection file was copied outside OBS Studio and kept its uuids.
    QHash<QString, QList<int>> owners;
    for (std::size_t r = 0; r < record.size(); ++r) {
        for (const QString& uuid : record[r].sourceUuids) {
            owners[uuid].append(static_cast<int>(r));
        }
    }
    // A possible pair: `current` and `recorded` are positions in the two lists, `shared` is the
    // number of source uuids they have in common.
    struct Candidate {
        int shared;
        int current;
        int recorded;
    };
    std::vector<Candidate> candidates;
    for (std::size_t c = 0; c < current.size(); ++c) {
        QHash<int, int> shared;
        for (const QString& uuid : current[c].sourceUuids) {
            for (const int r : owners.value(uuid)) {
                ++shared[r];
            }
        }
        for (auto it = shared.cbegin(); it != shared.cend(); ++it) {
            // The share is measured against the recorded list, so sources added since do not count
            // against a pair: with 4 recorded sources, 3 of them found among 20 present ones still
            // match.
            if (IsMajorityOf(it.value(), record[static_cast<std::size_t>(it.key())].sourceUuids)) {
                candidates.push_back({it.value(), static_cast<int>(c), it.key()});
            }
        }
    }
    // The strongest pairs come first. QHash yields its entries in no fixed order, so ties are
    // broken by position to keep the result the same from run to run.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.shared != b.shared ? a.shared > b.shared
                                    : (a.current != b.current ? a.current < b.current : a.recorded < b.recorded);
    });
    std::vector<int> match(current.size(), -1);
    std::vector<bool> taken(record.size(), false);
    for (const Candidate& candidate : candidates) {
        // A pair counts only while both sides are free, so a recorded collection goes to at most
        // one file, the one that shares the most with it among those still unpaired.
        if (match[static_cast<std::size_t>(candidate.current)] < 0 &&
            !taken[static_cast<std::size_t>(candidate.recorded)]) {
            match[static_cast<std::size_t>(candidate.current)] = candidate.recorded;
            taken[static_cast<std::size_t>(candidate.recorded)] = true;
        }
    }
    // Names are tried only after all uuid pairs are made. If two collections swapped names, their
    // uuids still pair them rightly, while names would give each the other's record. This pass is
    // for collections with no recorded sources or with too few of them left.
    for (std::size_t c = 0; c < current.size(); ++c) {
        for (std::size_t r = 0; match[c] < 0 && r < record.size(); ++r) {
            if (!taken[r] && record[r].lastName == current[c].name) {
                match[c] = static_cast<int>(r);
                taken[r] = true;
            }
        }
    }
    return match;
}

// The state that stands in for the record of a collection it does not have: an orphan backup whose
// sources the collection now holds (its state before a rename of the collection), else the
// collection's own backup of its previous save; nothing when neither is there.
class StandIns {
public:
    // Starts with one empty slot for each orphan; no file is read until For needs it.
    explicit StandIns(const QStringList& orphans) : orphans_(orphans), read_(orphans.size()) {}

    std::optional<ObsCollectionNames> For(const ObsCollectionNames& current) {
        QSet<QString> sources(current.sourceUuids.cbegin(), current.sourceUuids.cend());
        for (qsizetype i = 0; i < orphans_.size(); ++i) {
            // Each orphan is read at most once, however many collections ask. An empty slot means
            // "not read yet", so a failed read must leave an empty value there, or the file would
            // be read again for the next collection.
            if (!read_[i]) {
                read_[i] = ReadObsCollectionNames(orphans_[i]).names;
                if (!read_[i]) {
                    read_[i].emplace(); // unusable: no sources, so it matches nothing
                }
            }
            const std::optional<ObsCollectionNames>& orphan = read_[i];
            // An orphan already handed out is passed over, so one earlier state does not lend its
            // old name to two collections.
            if (!used_.contains(i) && IsMajorityOf(SharedSources(orphan->sourceUuids, sources), orphan->sourceUuids)) {
                used_.insert(i);
                return orphan;
            }
        }
        // The collection's own backup has the file's full name with ".bak" behind it, as in
        // "Main.json.bak". One that cannot be used yields no names and no note, just as if it were
        // absent.
        const QString backup = current.file + QStringLiteral(".bak");
        if (!platform::FileExists(ToPlatformPath(backup))) {
            return std::nullopt;
        }
        return ReadObsCollectionNames(backup).names;
    }

private:
    QStringList orphans_;
    std::vector<std::optional<ObsCollectionNames>> read_;
    // Positions in `orphans_` already handed out.
    QSet<qsizetype> used_;
};

// Letter case decides only between names that are otherwise equal: "alpha" comes before "Beta",
// though a plain comparison would put the capital first.
bool ComesBefore(const QString& a, const QString& b) {
    const int ignoringCase = QString::compare(a, b, Qt::CaseInsensitive);
    return ignoringCase != 0 ? ignoringCase < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Takes over the new name only where the record still has the old one, so a rename settled twice
// changes nothing. If "Cam" to "Cam A" is settled while the file already says "Cam B", the record
// gets "Cam A" without a time, and ApplyCurrent then marks "Cam A" to "Cam B" as pending from now.
// Run the other way round, that second rename would be left without a time.
void Settle(ObsRecordCollection& record, const QString& currentName, const std::vector<ObsRename>& settled) {
    for (const ObsRename& rename : settled) {
        // A duplicated collection keeps the uuids of its groups, audio devices and filters, so a
        // uuid alone could settle a name in the wrong collection.
        if (rename.collection != currentName) {
            continue;
        }
        // RenamesOf gives a collection's rename no uuid, so the old name alone has to identify it.
        if (rename.kind == ObsItemKind::Collection) {
            if (record.name == rename.oldName) {
                record.name = rename.newName;
                record.seen = {};
            }
            continue;
        }
        for (ObsRecordItem& item : record.items) {
            if (item.uuid == rename.uuid && item.kind == rename.kind && item.name == rename.oldName) {
                item.name = rename.newName;
                item.seen = {};
            }
        }
    }
}

std::vector<ObsRename> RenamesOf(const ObsRecordCollection& record, const ObsCollectionNames& current) {
    std::vector<ObsRename> renames;
    if (record.name != current.name) {
        renames.push_back({.kind = ObsItemKind::Collection,
                           .oldName = record.name,
                           .newName = current.name,
                           .collection = current.name,
                           .filterSource = {},
                           .uuid = {},
                           .sourceUuid = {},
                           .firstSeen = record.seen});
    }
    // ApplyCurrent left the record's items in the file's order, one for each.
    QHash<QString, QString> sourceNames;
    for (std::size_t i = 0; i < current.items.size(); ++i) {
        const ObsNamedItem& item = current.items[i];
        const ObsRecordItem& recorded = record.items[i];
        if (item.kind != ObsItemKind::Filter) {
            // Filled as the loop goes, which works because each filter comes after its source. A
            // filter's rename therefore carries its source's present name, even if that source was
            // renamed as well.
            sourceNames.insert(item.uuid, item.name);
        }
        if (recorded.name != item.name) {
            renames.push_back({.kind = item.kind,
                               .oldName = recorded.name,
                               .newName = item.name,
                               .collection = current.name,
                               .filterSource = sourceNames.value(item.sourceUuid),
                               .uuid = item.uuid,
                               .sourceUuid = item.sourceUuid,
                               .firstSeen = recorded.seen});
        }
    }
    return renames;
}

// The returned reference holds only until another folder is added, as push_back may move the
// entries; Run asks for one folder and keeps to it.
ObsRecordFolder& FolderIn(ObsNameRecord& record, const QString& folder) {
    for (ObsRecordFolder& entry : record.folders) {
        if (IsSameFolder(entry.folder, folder)) {
            return entry;
        }
    }
    record.folders.push_back({.folder = folder, .collections = {}});
    return record.folders.back();
}

ObsRenamesFound Run(const ObsRecordPlace& place, const QString& sceneCollectionFolder,
                    const std::vector<ObsRename>& settled, const Clock& clock) {
    ObsRenamesFound found;
    // Stops before the record is loaded, so a folder that is absent for the moment, say on an
    // unplugged drive, costs no settled names.
    if (!platform::DirectoryExists(ToPlatformPath(sceneCollectionFolder))) {
        found.notes << ObsFolderMissingNote(sceneCollectionFolder);
        return found;
    }
    // One time for the whole run, so names first found changed together get the same time.
    const QDateTime now = clock.Now();
    ObsRecordLoad load = LoadObsNameRecord(place.folder, place.host, clock);
    // A fresh record has no host yet. Saved that way, it would be set aside as another computer's
    // by the next load.
    load.record.host = place.host;
    std::vector<ObsRecordCollection>& recorded = FolderIn(load.record, sceneCollectionFolder).collections;
    Snapshot snapshot = ReadFolder(sceneCollectionFolder, recorded);
    found.notes << snapshot.notes << load.notes;

    // Positions rather than pointers, because `recorded` grows in the loop below and may move its
    // elements.
    std::vector<int> match = MatchCollections(recorded, snapshot.collections);
    StandIns standIns(snapshot.orphanBackups);
    for (std::size_t c = 0; c < snapshot.collections.size(); ++c) {
        if (match[c] < 0) {
            const std::optional<ObsCollectionNames> baseline = standIns.For(snapshot.collections[c]);
            // Storing the earlier state as settled lets ApplyCurrent turn each difference from it
            // into a rename, even on the first run. Without such a state the present names become
            // the settled ones and there is nothing to report.
            recorded.push_back(RecordOf(baseline ? *baseline : snapshot.collections[c]));
            match[c] = static_cast<int>(recorded.size() - 1);
        }
    }
    // Only this list of positions is sorted, so `match` and the snapshot stay lined up with each
    // other.
    std::vector<std::size_t> order(snapshot.collections.size());
    for (std::size_t c = 0; c < order.size(); ++c) {
        order[c] = c;
        // Recorded collections that no file was paired with are left as they are, so one whose
        // file could not be read this time keeps its settled names and pending times.
        ObsRecordCollection& record = recorded[static_cast<std::size_t>(match[c])];
        Settle(record, snapshot.collections[c].name, settled);
        ApplyCurrent(record, snapshot.collections[c], now);
    }
    std::stable_sort(order.begin(), order.end(), [&snapshot](std::size_t a, std::size_t b) {
        return ComesBefore(snapshot.collections[a].name, snapshot.collections[b].name);
    });
    for (const std::size_t c : order) {
        std::vector<ObsRename> renames =
            RenamesOf(recorded[static_cast<std::size_t>(match[c])], snapshot.collections[c]);
        std::move(renames.begin(), renames.end(), std::back_inserter(found.renames));
    }

    // The renames are returned even when the record must not be replaced; `recordWritten` is then
    // not set.
    if (load.writable) {
        const QByteArray text = ObsNameRecordText(load.record);
        // The file already holds exactly this state, so it counts as written without touching the
        // disk.
        if (text == load.text) {
            found.recordWritten = true;
        } else {
            try {
                SaveObsNameRecord(place.folder, text);
                found.recordWritten = true;
            } catch (const platform::Error& error) {
                // Caught here rather than in Guarded, which would drop the renames already found.
                found.notes << ObsRecordNotWrittenNote(ObsNameRecordFile(place.folder), OneLine(ErrorText(error)));
            }
        }
    }
    return found;
}

ObsRenamesFound Guarded(const ObsRecordPlace& place, const QString& sceneCollectionFolder,
                        const std::vector<ObsRename>& settled, const Clock& clock) {
    try {
        return Run(place, sceneCollectionFolder, settled, clock);
    } catch (const std::exception& error) {
        // Starts from an empty result: whatever Run had gathered before the exception is lost, and
        // the note stands alone.
        ObsRenamesFound failed;
        failed.notes << ObsRenamesFailedNote(OneLine(ErrorText(error)));
        return failed;
    }
}

} // namespace

std::vector<NameKind> NameKindsOfRename(ObsItemKind kind) {
    // A scene or a group can also be used as a source, so its rename concerns names of both kinds.
    switch (kind) {
    case ObsItemKind::Collection:
        return {NameKind::SceneCollection};
    case ObsItemKind::Scene:
    case ObsItemKind::Group:
        return {NameKind::Scene, NameKind::Source};
    case ObsItemKind::Input:
        return {NameKind::Source};
    case ObsItemKind::Filter:
        return {NameKind::Filter};
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString ThisComputerName() {
    return QSysInfo::machineHostName();
}

ObsRenamesFound UpdateObsRenames(const ObsRecordPlace& place, const QString& sceneCollectionFolder,
                                 const Clock& clock) {
    // With nothing to settle, the run compares and records; renames already pending stay pending
    // under their first time.
    return Guarded(place, sceneCollectionFolder, {}, clock);
}

ObsRenamesFound SettleObsRenames(const ObsRecordPlace& place, const QString& sceneCollectionFolder,
                                 const std::vector<ObsRename>& settled, const Clock& clock) {
    // Settle matches on collection name, kind, uuid and old name, so the renames should be passed
    // on as an earlier run reported them.
    return Guarded(place, sceneCollectionFolder, settled, clock);
}
