/*
 * Joins the renames found in OBS Studio with the button rows that still hold the old names. The
 * steps run in order: the kinds of name are gathered from the renames found, the profiles are
 * analysed once for each of those kinds, and the rows are then picked out of the analyses by old
 * name, collection and filter source. The last step should get the same renames as the first,
 * because a kind without an analysis yields a rename with no rows.
 */
#include "core/obs_renames/found_renames.h"

#include "core/qt_text.h"
#include "core/text_compare.h"

namespace {

// Only the letters A to Z are compared without case: "Main" equals "MAIN", but "É" and "é" differ.
bool Same(const QString& a, const QString& b) {
    return SameTextIgnoringAsciiCase(ToView(a), ToView(b));
}

// Long work without a word per file in the log: the analyses for the renames run at every start.
class QuietAnalysisHooks : public WorkHooks {
public:
    // Keeps a reference, so the wrapped hooks must outlive this object. Events and progress still
    // reach them, which keeps the window alive during the work.
    explicit QuietAnalysisHooks(WorkHooks& hooks) : hooks_(hooks) {}
    void ProcessPendingEvents() override { hooks_.ProcessPendingEvents(); }
    bool Logging() const override { return false; }
    bool VerboseLogging() const override { return false; }
    void Logme(const QString& /*MyMessage*/) override {}
    void Progress(const QString& what, qsizetype done, qsizetype total) override { hooks_.Progress(what, done, total); }

private:
    WorkHooks& hooks_;
};

} // namespace

// Rows are appended rename by rename without removing repeats. With renames of several kinds,
// `kind` ends up as that of the last one, so it does not describe every row.
ButtonRows FoundRename::Rows() const {
    ButtonRows all;
    for (const Rename& rename : renames) {
        all.kind = rename.kind;
        all.rows.insert(all.rows.end(), rename.rows.rows.begin(), rename.rows.rows.end());
    }
    // Assigns the PairCount base part alone; the kind and rows gathered above stay as they are.
    static_cast<PairCount&>(all) = Count();
    return all;
}

PairCount FoundRename::Count() const {
    return CountOfRenames(renames);
}

// A set, because many renames share kinds and each kind needs one analysis only.
std::set<NameKind> KindsToAnalyse(const std::vector<ObsRename>& found) {
    std::set<NameKind> kinds;
    for (const ObsRename& rename : found) {
        for (const NameKind kind : NameKindsOfRename(rename.kind)) {
            kinds.insert(kind);
        }
    }
    return kinds;
}

std::map<NameKind, Analysis> AnalyseForRenames(const std::vector<AnalysedProfile>& profiles,
                                               const std::set<NameKind>& kinds, WorkHooks& hooks) {
    QuietAnalysisHooks quiet(hooks);
    return AnalysisCommand(quiet).RunKinds(profiles, kinds);
}

std::vector<FoundRename> WithTheirButtons(const std::vector<ObsRename>& found,
                                          const std::map<NameKind, Analysis>& analyses) {
    // The names the buttons still hold for what OBS Studio renamed: collections by name, sources by uuid.
    const auto nameOnButtons = [&found](const QString& collection) {
        // OBS Studio's side gives the collection's new name, the buttons have the old one. If
        // "Main" became "Live", a scene renamed in "Live" is looked for on buttons that say
        // "Main".
        for (const ObsRename& rename : found) {
            if (rename.kind == ObsItemKind::Collection && Same(rename.newName, collection)) {
                return rename.oldName;
            }
        }
        return collection;
    };
    const auto sourceOnButtons = [&found](const ObsRename& filter) {
        for (const ObsRename& rename : found) {
            // The source is matched by uuid, as its name is the very thing that may have changed.
            // The collection must match too, so an equal uuid in another collection does not
            // count. A filter without a source uuid keeps the source name it came with.
            if (rename.kind != ObsItemKind::Filter && rename.kind != ObsItemKind::Collection &&
                !filter.sourceUuid.isEmpty() && rename.uuid == filter.sourceUuid &&
                Same(rename.collection, filter.collection)) {
                return rename.oldName;
            }
        }
        return filter.filterSource;
    };

    std::vector<FoundRename> result;
    for (const ObsRename& obs : found) {
        // Every rename found gets an entry, in the order of `found`, even when no button is left
        // on its old name; callers see that from the rows.
        FoundRename item{obs, {}};
        for (const NameKind kind : NameKindsOfRename(obs.kind)) {
            Rename rename;
            rename.kind = kind;
            rename.currentName = obs.oldName;
            rename.newName = obs.newName;
            // A collection's own rename lies in no collection, so the field stays empty for it.
            if (kind != NameKind::SceneCollection) {
                rename.obsCollection = nameOnButtons(obs.collection);
            }
            if (kind == NameKind::Filter) {
                rename.filterSource = sourceOnButtons(obs);
            }
            if (const auto analysis = analyses.find(kind); analysis != analyses.end()) {
                // The analysis covered every collection: the rows of this one, and of buttons that name none.
                rename.rows = kind == NameKind::SceneCollection
                                  ? analysis->second.buttons.RowsFor(rename.currentName)
                                  : analysis->second.buttons.RowsFor(rename.currentName, kind, rename.obsCollection,
                                                                     rename.filterSource);
            }
            item.renames.push_back(std::move(rename));
        }
        item.renames = InRunOrder(std::move(item.renames));
        result.push_back(std::move(item));
    }
    return result;
}
