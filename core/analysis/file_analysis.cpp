/*
 * Collects what the button list and the found list need while WalkCollectionPairs goes through one
 * file's tree and calls back into a visitor. Numbered pairs become rows with their place. The
 * found values come from Meet for the scene collection kind and from MeetNumbered for named pairs,
 * so a pair is not counted through both. The outline returned by the walk is joined to the rows at
 * the end, so Take comes after the walk.
 */
#include "core/analysis/file_analysis.h"

#include "core/qt_text.h"

#include <optional>

namespace {

// The Streamlabs plugin's actions name their collection and scene by Streamlabs' ids.
bool IsStreamlabsAction(const QString& uuid) {
    return uuid.startsWith(QStringLiteral("com.elgato.streamdeck.streamlabsobs."));
}

class FileAnalyser : public PairVisitor {
public:
    FileAnalyser(WorkHooks& hooks, NameKind kind) : hooks_(hooks), verbose_(hooks.VerboseLogging()), kind_(kind) {
        analysis_.contents.kind = kind;
    }

    void Meet(const WalkedPair& met) override {
        if (met.pair.JsonValue == nullptr) {
            return;
        }
        // A pair inside a listed one is passed over, since the outer value was already taken
        // whole. A pair that is not listed itself gets at most its log line.
        if (!met.insideListed) {
            if (verbose_) {
                hooks_.Logme(QStringLiteral("    \"") + ToQString(met.name) + QStringLiteral("\":\"") +
                             ToQString(met.value) + QStringLiteral("\""));
                verbose_ = hooks_.VerboseLogging();
            }
            if (met.listed && kind_ == NameKind::SceneCollection) {
                Found(ToQString(met.value));
            }
        }
    }

    // Kept at its number's place: the lists' rows name it by that number.
    void MeetNumbered(const NumberedPair& numbered) override {
        const PairPlace& place = PlaceOf(numbered.where);
        if (const WalkedPair* met = numbered.keyPair) {
            // A step of -1 means the pair is in no multi-action step, so the button's own action
            // decides; step 0 is already a real step and its own action counts.
            const QString& uuid = place.step >= 0 ? place.stepAction.uuid : place.action.uuid;
            analysis_.contents.pairs.push_back({ToQString(met->name), ToQString(met->value), met->insideSameKeyValue,
                                                place.inButton && IsStreamlabsAction(uuid), place});
            return;
        }
        const NamePair& found = *numbered.named;
        const QString name = ToQString(found.Name());
        analysis_.contents.named.push_back(
            {ToQString(found.key), ToQString(found.value), name,
             found.collection ? std::optional(ToQString(*found.collection)) : std::nullopt, found.collectionPrefixed,
             found.filterSource ? ToQString(*found.filterSource) : QString(), place});
        Found(name);
    }

    FileAnalysis Take(PageOutline outline) {
        // Assigns only the PageOutline part, which leaves the kind, pairs and named rows gathered
        // during the walk in place. The result is moved out, so this is called once.
        static_cast<PageOutline&>(analysis_.contents) = std::move(outline);
        return std::move(analysis_);
    }

private:
    void Found(const QString& value) {
        analysis_.found.values.append(value);
        ++analysis_.found.matchCounter;
        hooks_.ProcessPendingEvents();
        hooks_.ProcessPendingEvents();
        // The switches change only while events are processed.
        verbose_ = hooks_.VerboseLogging();
    }

    // A button's pairs share its place: it is summed up once.
    const PairPlace& PlaceOf(const ButtonNodes& where) {
        // The position is compared by address, not by text: equal text stored elsewhere only costs
        // a new summary. The returned reference is overwritten when the place changes, so rows
        // keep a copy.
        if (!placeOf_ || placeOf_->action != where.action || placeOf_->stepAction != where.stepAction ||
            placeOf_->step != where.step || placeOf_->routine != where.routine ||
            placeOf_->position.data() != where.position.data() || placeOf_->inButton != where.inButton ||
            placeOf_->controller != where.controller) {
            placeOf_ = where;
            place_ = where.Place();
        }
        return place_;
    }

    WorkHooks& hooks_;
    bool verbose_;
    NameKind kind_;
    FileAnalysis analysis_;
    std::optional<ButtonNodes> placeOf_;
    PairPlace place_;
};

} // namespace

FileAnalysis AnalyseFile(const json::TJSONValue* root, std::u16string_view nameContains, WorkHooks& hooks,
                         NameKind kind) {
    FileAnalyser analyser(hooks, kind);
    // The walk hands out pairs that Replace changes; the analysis only reads them.
    PageOutline outline = WalkCollectionPairs(const_cast<json::TJSONValue*>(root), nameContains, kind, analyser);
    return analyser.Take(std::move(outline));
}
