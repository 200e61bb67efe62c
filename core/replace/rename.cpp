#include "core/replace/rename.h"

#include "core/qt_text.h"
#include "core/text_compare.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace {

bool Same(const QString& a, const QString& b) {
    return SameTextIgnoringAsciiCase(ToView(a), ToView(b));
}

// Scene collections are named in OBS Studio as a whole; scenes, sources and filters within one
// collection, scenes and sources sharing their names (a scene is a source), filters on one source.
bool SameNamespace(const Rename& a, const Rename& b) {
    const bool aCollection = a.kind == NameKind::SceneCollection;
    const bool bCollection = b.kind == NameKind::SceneCollection;
    if (aCollection || bCollection) {
        return aCollection && bCollection;
    }
    const bool aFilter = a.kind == NameKind::Filter;
    if (aFilter != (b.kind == NameKind::Filter)) {
        return false;
    }
    return Same(a.obsCollection, b.obsCollection) && (!aFilter || Same(a.filterSource, b.filterSource));
}

QString Conflict(const Rename& a, const Rename& b, const QString& why) {
    return QStringLiteral("These renames cannot be done in one run:\r\n\r\n  %1\r\n  %2\r\n\r\n%3\r\n\r\nNothing "
                          "was changed.")
        .arg(a.Shown(), b.Shown(), why);
}

} // namespace

QString Rename::Shown() const {
    QString shown = NameKindWord(kind) + QStringLiteral(" \"") + currentName + u'"';
    if (kind == NameKind::Filter && !filterSource.isEmpty()) {
        shown += QStringLiteral(" on \"") + filterSource + u'"';
    }
    return shown + QStringLiteral(" to \"") + newName + u'"';
}

std::optional<QString> RenamesInConflict(const std::vector<Rename>& renames) {
    for (std::size_t i = 0; i < renames.size(); ++i) {
        for (std::size_t j = 0; j < renames.size(); ++j) {
            const Rename& a = renames[i];
            const Rename& b = renames[j];
            if (i == j || !SameNamespace(a, b)) {
                continue;
            }
            if (Same(a.newName, b.currentName)) {
                // After one run the buttons of both would share a name: the order of the runs decides.
                const bool swap = Same(b.newName, a.currentName);
                return Conflict(a, b,
                                swap ? QStringLiteral("They swap their names. Give one of them a name of its own in "
                                                      "OBS Studio first, then fix the buttons.")
                                     : QStringLiteral("The first one's new name is the name the second one changes. "
                                                      "Uncheck the first, fix the second, then fix the first."));
            }
            if (i < j && Same(a.currentName, b.currentName) && a.kind == b.kind && !Same(a.newName, b.newName)) {
                return Conflict(a, b,
                                QStringLiteral("Both change the same name to different names: choose one of them."));
            }
        }
    }
    // One pair of two kinds (a key that names a scene or a source) given two different names.
    std::map<std::tuple<QString, QString, QString, QString>, std::size_t> renameOfPair;
    for (std::size_t i = 0; i < renames.size(); ++i) {
        if (renames[i].kind == NameKind::SceneCollection) {
            continue;
        }
        for (const ButtonRow& row : renames[i].rows.rows) {
            const auto pair = std::make_tuple(row.file, row.place, row.step, row.key);
            const auto [at, added] = renameOfPair.emplace(pair, i);
            const Rename& other = renames[at->second];
            if (!added && at->second != i && !Same(other.newName, renames[i].newName)) {
                return Conflict(other, renames[i],
                                QStringLiteral("Both change the same setting of a button (%1, %2) to different "
                                               "names: choose one of them.")
                                    .arg(row.place, row.key));
            }
        }
    }
    return std::nullopt;
}

PairCount CountOfRenames(const std::vector<Rename>& renames, const std::vector<PairNumbers>& changed) {
    // One rename, the usual run: its own rows, without a copy of them.
    if (renames.size() == 1) {
        return CountPairs(renames.front().rows.rows, changed.front());
    }
    constexpr int kRenameNumbers = 1 << 24;
    std::vector<ButtonRow> rows;
    PairNumbers numbers;
    for (std::size_t r = 0; r < renames.size(); ++r) {
        const int offset = static_cast<int>(r) * kRenameNumbers;
        for (ButtonRow row : renames[r].rows.rows) {
            for (int& pair : row.pairs) {
                pair += offset;
            }
            rows.push_back(std::move(row));
        }
        for (const auto& [file, pairs] : changed[r]) {
            for (const int pair : pairs) {
                numbers[file].insert(pair + offset);
            }
        }
    }
    return CountPairs(rows, numbers);
}

PairCount CountOfRenames(const std::vector<Rename>& renames) {
    std::vector<PairNumbers> all;
    for (const Rename& rename : renames) {
        all.push_back(PairsOf(rename.rows.rows));
    }
    return renames.empty() ? PairCount() : CountOfRenames(renames, all);
}

QString OldNamesOf(const std::vector<Rename>& renames) {
    QStringList names;
    for (const Rename& rename : renames) {
        names << rename.currentName;
    }
    return names.join(QStringLiteral(", "));
}

QString NewNamesOf(const std::vector<Rename>& renames) {
    QStringList names;
    for (const Rename& rename : renames) {
        names << rename.newName;
    }
    return names.join(QStringLiteral(", "));
}

std::vector<Rename> InRunOrder(std::vector<Rename> renames) {
    const auto rank = [](const Rename& rename) {
        return rename.kind == NameKind::Filter ? 0 : rename.kind == NameKind::SceneCollection ? 2 : 1;
    };
    std::stable_sort(renames.begin(), renames.end(),
                     [&rank](const Rename& a, const Rename& b) { return rank(a) < rank(b); });
    return renames;
}
