#include "core/analysis/file_analysis.h"

#include "core/qt_text.h"

namespace {

class FileAnalyser : public PairVisitor {
public:
    explicit FileAnalyser(WorkHooks& hooks) : hooks_(hooks) {}

    void Meet(const WalkedPair& met) override {
        if (met.pair.JsonValue == nullptr) {
            return;
        }
        if (!met.insideListed) {
            if (hooks_.VerboseLogging()) {
                hooks_.Logme(QStringLiteral("    \"") + ToQString(met.name) + QStringLiteral("\":\"") +
                             ToQString(met.value) + QStringLiteral("\""));
            }
            if (met.listed) {
                analysis_.found.values.append(ToQString(met.value));
                ++analysis_.found.matchCounter;
                hooks_.ProcessPendingEvents();
                hooks_.ProcessPendingEvents();
            }
        }
        if (met.key && !met.buttonPosition) {
            analysis_.contents.pairs.push_back(
                {ToQString(met.name), ToQString(met.value), met.insideSameKeyValue, met.where.Place()});
        }
    }

    FileAnalysis Take(PageOutline outline) {
        static_cast<PageOutline&>(analysis_.contents) = std::move(outline);
        return std::move(analysis_);
    }

private:
    WorkHooks& hooks_;
    FileAnalysis analysis_;
};

} // namespace

FileAnalysis AnalyseFile(const json::TJSONValue* root, std::u16string_view nameContains, WorkHooks& hooks) {
    FileAnalyser analyser(hooks);
    // The walk hands out pairs that Replace changes; the analysis only reads them.
    PageOutline outline = WalkCollectionPairs(const_cast<json::TJSONValue*>(root), nameContains, analyser);
    return analyser.Take(std::move(outline));
}
