/*
 * Keeps what the analysis found in each file and turns it into the rows, names and counts of the
 * button list. Calls come in a set order: AddProfile gives out numbers, AddFile stores a file's
 * contents under such a number, NamePages fills in the page names once all files are in, and the
 * row and name queries then only read profiles_ and files_. Rows come out in the order in which
 * the files were added; they carry sort keys but are not sorted here. A pair is known by its file
 * and its index there, and the counts are made from those numbers.
 */
#include "core/analysis/analysed_buttons.h"

#include "core/analysis/profile_analysis.h"
#include "core/message_text.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "core/text_compare.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <map>
#include <set>
#include <tuple>

namespace {

constexpr int kFolderPageOrder = 10000; // folders after the numbered pages
constexpr int kOtherFileOrder = 20000;  // files that are not pages after every page

bool SameNameIgnoringCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList RelativeParts(const QString& path, const QString& topFolder) {
    // A path that does not start with `topFolder` (compared case-sensitively) is split whole, so
    // its drive and parent folders become parts too.
    const QString relative = path.startsWith(topFolder) ? path.mid(topFolder.size()) : path;
    QStringList parts;
    qsizetype start = 0;
    // The loop runs one past the last character so that the final part, which no separator
    // follows, is added too. Empty parts are dropped: "Profiles\A//manifest.json" gives
    // "Profiles", "A", "manifest.json".
    for (qsizetype i = 0; i <= relative.size(); ++i) {
        if (i == relative.size() || relative[i] == u'/' || relative[i] == u'\\') {
            if (i > start) {
                parts << relative.mid(start, i - start);
            }
            start = i + 1;
        }
    }
    return parts;
}

// Keys first, then dials, each in reading order (row by row); positions as "col,row".
int PlaceOrder(const PairPlace& place) {
    // The weights keep the three keys apart as long as columns and rows stay below 1000: "2,1" on
    // the Keypad gives 1 * 1000 + 2 = 1002, and "0,0" on the Encoder 1000000. A position that is
    // not two parts, or not numeric, counts as 0,0.
    const int controller = place.controller == u"Keypad" ? 0 : place.controller == u"Encoder" ? 1 : 2;
    const QStringList colRow = place.position.split(u',');
    const int col = colRow.size() == 2 ? colRow[0].trimmed().toInt() : 0;
    const int row = colRow.size() == 2 ? colRow[1].trimmed().toInt() : 0;
    return controller * 1000000 + row * 1000 + col;
}

// "Multi Action, step 2 of 4"; "Multi Action Switch, routine 2, step 3 of 4" where the button has a
// routine per state.
QString StepText(const PairPlace& place) {
    // `routine` and `step` count from 0 and are shown from 1.
    QString text = place.action.name + QStringLiteral(", ");
    if (place.routines > 1) {
        text += QStringLiteral("routine %1, ").arg(place.routine + 1);
    }
    return text + QStringLiteral("step %1 of %2").arg(place.step + 1).arg(place.steps);
}

// The routine tells the rows of one switch apart where their steps' numbers are the same, so every
// shorter form of a switch's step keeps it.
QStringList ShorterStepTexts(const PairPlace& place) {
    const QString step = QStringLiteral("%1 of %2").arg(place.step + 1).arg(place.steps);
    const QString numbers = QStringLiteral("%1/%2").arg(place.step + 1).arg(place.steps);
    if (place.routines > 1) {
        const QString routine = QString::number(place.routine + 1);
        return {QStringLiteral("routine ") + routine + QStringLiteral(", step ") + step,
                QStringLiteral("routine ") + routine + QStringLiteral(", ") + step,
                u'r' + routine + QStringLiteral(", ") + step, u'r' + routine + u' ' + numbers};
    }
    return {QStringLiteral("step ") + step, step, numbers};
}

bool InCollection(const NamedPair& pair, const QString& obsCollection) {
    // A pair without a collection is passed on as nullopt, not as empty text, which keeps "names
    // none" distinct from a collection whose name is empty.
    return InObsCollection(pair.collection ? std::optional(ToView(*pair.collection)) : std::nullopt,
                           ToView(obsCollection));
}

void CountRows(ButtonRows& rows) {
    // Assigns only the PairCount base, so the rows and their kind stay as they are. The numbers
    // come from the same rows, so no pair is left over without a row.
    static_cast<PairCount&>(rows) = CountPairs(rows.rows, PairsOf(rows.rows));
}

} // namespace

// Walks the rows first and then the numbers, to pick up what no row holds. Example: one file has a
// row at "0,0 Keypad" with pairs 0 and 1 and a row without a place with pair 2, and `numbers` asks
// for 0, 1, 2 and 5. That makes 4 pairs, 1 button, 1 other pair and 1 profile.
PairCount CountPairs(const std::vector<ButtonRow>& rows, const PairNumbers& numbers) {
    PairCount count;
    std::set<std::pair<QString, QString>> buttons;
    std::set<int> profiles;
    std::set<std::pair<QString, int>> inRows;
    for (const ButtonRow& row : rows) {
        const auto file = numbers.find(row.file);
        if (file == numbers.end()) {
            continue;
        }
        // Set only by a pair that is counted here for the first time. A row whose pairs are not
        // asked for, or were all counted with an earlier row, adds no button and no profile.
        bool holds = false;
        for (const int pair : row.pairs) {
            if (file->second.contains(pair) && inRows.emplace(row.file, pair).second) {
                holds = true;
                ++count.pairs;
                if (row.place.isEmpty()) {
                    ++count.otherPairs;
                }
            }
        }
        if (holds) {
            if (!row.place.isEmpty()) {
                // The place holds position and controller but no routine or step, so the rows of
                // one multi-action fall together in the set.
                buttons.emplace(row.file, row.place);
            }
            profiles.insert(row.profileOrder);
        }
    }
    // A pair that no row stands for is still a pair; where it lies is not known.
    for (const auto& [file, pairs] : numbers) {
        for (const int pair : pairs) {
            if (!inRows.contains({file, pair})) {
                ++count.pairs;
            }
        }
    }
    count.buttons = static_cast<int>(buttons.size());
    count.profiles = static_cast<int>(profiles.size());
    return count;
}

PairNumbers PairsOf(const std::vector<ButtonRow>& rows) {
    PairNumbers numbers;
    for (const ButtonRow& row : rows) {
        // Rows of the same file are merged into one set, in which a number held by two rows stands
        // once.
        numbers[row.file].insert(row.pairs.begin(), row.pairs.end());
    }
    return numbers;
}

ButtonRows CheckedRows(const ButtonRows& listed, const std::vector<bool>& checked) {
    ButtonRows rows;
    // The pair numbers mean nothing without the kind they were counted in, so it goes along with
    // the rows.
    rows.kind = listed.kind;
    for (std::size_t i = 0; i < listed.rows.size() && i < checked.size(); ++i) {
        if (checked[i]) {
            rows.rows.push_back(listed.rows[i]);
        }
    }
    CountRows(rows);
    return rows;
}

QString ButtonCountLine(const PairCount& rows) {
    if (rows.pairs == 0) {
        return QStringLiteral("No button holds this name in a pair that Replace changes");
    }
    // A part whose count is zero is left out, and with it the " and ".
    QStringList parts;
    if (rows.buttons > 0) {
        parts << CountOf(rows.buttons, QStringLiteral("button"), QStringLiteral("buttons"));
    }
    if (rows.otherPairs > 0) {
        parts << CountOf(rows.otherPairs, QStringLiteral("other pair"), QStringLiteral("other pairs"));
    }
    return parts.join(QStringLiteral(" and ")) + QStringLiteral(" in ") +
           CountOf(rows.profiles, QStringLiteral("profile"), QStringLiteral("profiles"));
}

QString ButtonListHeading(const QString& name, const ButtonRows& rows) {
    return u'"' + name + QStringLiteral("\": ") + ButtonCountLine(rows);
}

QString ButtonListHeading(const QString& name, const ButtonRows& rows, const ButtonRows& checked) {
    const QString heading = ButtonListHeading(name, rows);
    const std::size_t all = rows.rows.size();
    const std::size_t left = checked.rows.size();
    // Also true for an empty list (0 of 0), so the remark that no row is checked appears only
    // where there are rows to check.
    if (left >= all) {
        return heading;
    }
    return heading + (left == 0
                          ? QStringLiteral(". No row is checked: Replace changes nothing.")
                          : QStringLiteral(". %1 of %2 rows checked: Replace changes only those.").arg(left).arg(all));
}

void AnalysedButtons::Clear() {
    profiles_.clear();
    files_.clear();
}

int AnalysedButtons::AddProfile(const QString& name, const QString& topFolder) {
    profiles_.push_back({name, topFolder});
    // The number is the index in profiles_. It stays valid until Clear, since profiles are only
    // added at the end.
    return static_cast<int>(profiles_.size()) - 1;
}

// Takes the longest top folder that the path starts with: with "P/" and "P/Sub/" added,
// "P/Sub/x.json" belongs to the second. The trailing delimiter matters, because without it "P/A"
// would also match "P/AB/x.json". Of two equal top folders the one added first wins.
int AnalysedButtons::ProfileOf(const QString& file) const {
    int found = -1;
    for (int i = 0; i < static_cast<int>(profiles_.size()); ++i) {
        const QString& top = profiles_[static_cast<std::size_t>(i)].topFolder;
        if (file.startsWith(top) &&
            (found < 0 || top.size() > profiles_[static_cast<std::size_t>(found)].topFolder.size())) {
            found = i;
        }
    }
    return found;
}

void AnalysedButtons::AddFile(int profile, const QString& path, PageContents contents) {
    // Page name and page order are placeholders until NamePages sets them. `profile` may be -1 for
    // a file outside the added profiles.
    files_.push_back({profile, path, QString(), 0, std::move(contents)});
}

// Works in two passes over the files: the page order and the folder titles may stand in a file
// that comes after the page they describe, so both are gathered completely before any page is
// named.
void AnalysedButtons::NamePages() {
    // What each profile's manifest and folder buttons say about its pages.
    std::vector<QStringList> pageOrders(profiles_.size());
    std::vector<QHash<QString, QString>> folderTitles(profiles_.size());
    for (const File& file : files_) {
        if (file.profile < 0) {
            continue;
        }
        const auto p = static_cast<std::size_t>(file.profile);
        const QStringList parts = RelativeParts(file.path, profiles_[p].topFolder);
        // Only a manifest directly in the profile's top folder gives the page order; those of the
        // pages lie deeper. The UUIDs are put in lower case to match what PageUuidOfFolder
        // returns.
        if (parts.size() == 1 && SameNameIgnoringCase(parts[0], QStringLiteral("manifest.json"))) {
            for (const QString& uuid : file.contents.pageOrder) {
                pageOrders[p] << uuid.toLower();
            }
        }
        for (const FolderLink& link : file.contents.folders) {
            // Where several buttons open the same page, the title of the last one read stays.
            folderTitles[p].insert(link.pageUuid.toLower(), link.title);
        }
    }

    for (File& file : files_) {
        const QString topFolder =
            file.profile >= 0 ? profiles_[static_cast<std::size_t>(file.profile)].topFolder : ParentFolder(file.path);
        const QStringList parts = RelativeParts(file.path, topFolder);
        // The relative path is the fallback name. It stays, with the order for other files,
        // wherever the loop continues early below without setting its own.
        file.page = QDir::toNativeSeparators(parts.join(u'/'));
        file.pageOrder = kOtherFileOrder;
        if (file.profile < 0 || !file.contents.isPage) {
            continue;
        }
        const auto p = static_cast<std::size_t>(file.profile);
        if (parts.size() == 1) {
            // The oldest layout keeps the profile's first page in its manifest.
            file.page = QStringLiteral("Page 1");
            file.pageOrder = 1;
            continue;
        }
        // Counted from the end, so nesting does not matter: in ".../Profiles/X/manifest.json" the
        // third part from the end must be "Profiles", and the second from the end is the page's
        // folder. The size check keeps the index from going below 0.
        if (parts.size() < 3 || !SameNameIgnoringCase(parts[parts.size() - 3], QStringLiteral("Profiles"))) {
            continue;
        }
        const QString folder = parts[parts.size() - 2];
        const QString uuid = PageUuidOfFolder(folder);
        const qsizetype number = pageOrders[p].indexOf(uuid);
        // A page found at index 2 gets order 3, and "Page 3" if it has no name of its own. A page
        // missing from the order goes behind the numbered ones, even if it has a name.
        file.pageOrder = number >= 0 ? static_cast<int>(number) + 1 : kFolderPageOrder;
        if (!file.contents.name.isEmpty()) {
            file.page = file.contents.name;
        } else if (number >= 0) {
            file.page = QStringLiteral("Page %1").arg(number + 1);
        } else if (const auto title = folderTitles[p].constFind(uuid); title != folderTitles[p].cend()) {
            file.page = title->isEmpty() ? QStringLiteral("Folder") : QStringLiteral("Folder \"%1\"").arg(*title);
        } else {
            file.page = folder;
        }
    }
}

// Fills in what rows of all kinds share. The caller still has to add the pair numbers, and the key
// and collection, or the action text of a pair outside a button.
ButtonRow AnalysedButtons::RowAt(const File& file, const PairPlace& place) const {
    ButtonRow row;
    row.profile = file.profile >= 0 ? profiles_[static_cast<std::size_t>(file.profile)].name : QString();
    row.profileOrder = file.profile;
    row.file = file.path;
    if (place.inButton) {
        row.page = file.page;
        row.pageOrder = file.pageOrder;
        row.place = place.position + u' ' + place.controller;
        row.placeOrder = PlaceOrder(place);
        // A negative step means that the pair belongs to the button itself. The row then shows the
        // button's action, while a step's row shows the step's action and names the button's
        // action in the step text.
        row.action = place.step >= 0 ? place.stepAction.name : place.action.name;
        row.step = place.step >= 0 ? StepText(place) : QString();
        row.shorterSteps = place.step >= 0 ? ShorterStepTexts(place) : QStringList();
        // Routine 1, step 2 (both from 0) gives 2 * 1000 + 2 = 2002. The lowest value for a step
        // is 1000, so a button's own row, at 0, sorts before its steps.
        row.stepOrder = place.step >= 0 ? (place.routine + 1) * 1000 + place.step : 0;
        row.title = place.action.title;
    } else {
        // Shown by its file: the page column names the file, the caller's action column the pair.
        row.page = QDir::toNativeSeparators(
            RelativeParts(file.path, file.profile >= 0 ? profiles_[static_cast<std::size_t>(file.profile)].topFolder
                                                       : ParentFolder(file.path))
                .join(u'/'));
        row.pageOrder = kOtherFileOrder;
    }
    return row;
}

ButtonRows AnalysedButtons::RowsFor(const QString& name) const {
    ButtonRows result;
    for (const File& file : files_) {
        if (file.contents.kind != NameKind::SceneCollection) {
            continue;
        }
        // One row per button or step, however many of its pairs change.
        std::map<std::tuple<QString, QString, int, int>, std::size_t> rowOfPlace;
        // `p` counts the skipped pairs too, because the number has to be the pair's place among
        // all of the file's pairs.
        for (std::size_t p = 0; p < file.contents.pairs.size(); ++p) {
            const SceneCollectionPair& pair = file.contents.pairs[p];
            if (pair.insideSameKeyValue || !SameTextIgnoringAsciiCase(ToView(pair.value), ToView(name))) {
                continue;
            }
            const PairPlace& place = pair.place;
            if (place.inButton) {
                // The map is made anew for each file, so the same position on two pages gives two
                // rows. Routine and step are part of the key, which keeps the steps of one button
                // in separate rows.
                const auto key = std::make_tuple(place.controller, place.position, place.routine, place.step);
                if (const auto row = rowOfPlace.find(key); row != rowOfPlace.end()) {
                    result.rows[row->second].pairs.push_back(static_cast<int>(p));
                    continue;
                }
                // Notes the index that the row will have once it is pushed below, so this must
                // come before the push. An index stays right when the vector grows, where a
                // pointer to the row would not.
                rowOfPlace.emplace(key, result.rows.size());
            }
            ButtonRow row = RowAt(file, place);
            if (!place.inButton) {
                row.action = QStringLiteral("\"%1\" pair").arg(pair.key);
            }
            row.pairs.push_back(static_cast<int>(p));
            result.rows.push_back(std::move(row));
        }
    }
    CountRows(result);
    return result;
}

QString ListedName::Text() const {
    if (streamlabsId) {
        return name + QStringLiteral(" (Streamlabs id)");
    }
    return filterSource.isEmpty() ? name : name + QStringLiteral(" on ") + filterSource;
}

std::vector<ListedName> AnalysedButtons::NamesOf(NameKind kind, const QString& obsCollection) const {
    std::vector<ListedName> names;
    QSet<std::pair<QString, QString>> seen;
    // Names are compared by their folded keys, but the spelling that is kept is the one met first.
    // The source is part of the key, so one filter name on two sources gives two entries.
    const auto add = [&](const QString& name, const QString& filterSource) {
        if (!seen.contains({AsciiFoldKey(name), AsciiFoldKey(filterSource)})) {
            seen.insert({AsciiFoldKey(name), AsciiFoldKey(filterSource)});
            names.push_back({name, filterSource, false});
        }
    };
    for (const File& file : files_) {
        if (file.contents.kind != kind) {
            continue;
        }
        if (kind == NameKind::SceneCollection) {
            for (const SceneCollectionPair& pair : file.contents.pairs) {
                add(pair.value, {});
            }
        }
        for (const NamedPair& pair : file.contents.named) {
            if (InCollection(pair, obsCollection)) {
                // For scenes and sources the source is passed as empty, so the name alone decides
                // what is a repeat.
                add(pair.name, kind == NameKind::Filter ? pair.filterSource : QString());
            }
        }
    }
    return names;
}

std::vector<ListedName> AnalysedButtons::ListedCollectionValues(const QStringList& values) const {
    // A value is Streamlabs' id when every scene collection pair that holds it is in a Streamlabs button.
    QSet<QString> streamlabs;
    QSet<QString> other;
    for (const File& file : files_) {
        if (file.contents.kind != NameKind::SceneCollection) {
            continue;
        }
        for (const SceneCollectionPair& pair : file.contents.pairs) {
            (pair.streamlabsId ? streamlabs : other).insert(AsciiFoldKey(pair.value));
        }
    }
    std::vector<ListedName> names;
    std::vector<ListedName> ids;
    for (const QString& value : values) {
        const QString key = AsciiFoldKey(value);
        // A value that also stands in another button's pair counts as a name, and so does one
        // found in no pair at all. Both lists keep the order of `values`, and the ids are appended
        // after the loop.
        const bool id = streamlabs.contains(key) && !other.contains(key);
        (id ? ids : names).push_back({value, {}, id});
    }
    names.insert(names.end(), ids.begin(), ids.end());
    return names;
}

ButtonRows AnalysedButtons::RowsFor(const QString& name, NameKind kind, const QString& obsCollection,
                                    const QString& filterSource) const {
    if (kind == NameKind::SceneCollection) {
        return RowsFor(name);
    }
    ButtonRows result;
    result.kind = kind;
    for (const File& file : files_) {
        if (file.contents.kind != kind) {
            continue;
        }
        // Here the row numbers are indexes into `named`, not into `pairs`; the kind set on the
        // result tells the two apart. Pairs of one button are not merged, since each row carries
        // its own key and collection.
        for (std::size_t p = 0; p < file.contents.named.size(); ++p) {
            const NamedPair& pair = file.contents.named[p];
            if (!SameTextIgnoringAsciiCase(ToView(pair.name), ToView(name)) || !InCollection(pair, obsCollection) ||
                (kind == NameKind::Filter &&
                 !SameTextIgnoringAsciiCase(ToView(pair.filterSource), ToView(filterSource)))) {
                continue;
            }
            ButtonRow row = RowAt(file, pair.place);
            row.key = pair.key;
            row.collection = pair.collection;
            row.pairs.push_back(static_cast<int>(p));
            result.rows.push_back(std::move(row));
        }
    }
    CountRows(result);
    return result;
}

QString PageUuidOfFolder(const QString& folderName) {
    QString name = folderName;
    if (name.endsWith(QStringLiteral(".sdProfile"), Qt::CaseInsensitive)) {
        // 10 is the length of ".sdProfile".
        name.chop(10);
    }
    // Only the length and the number of dashes are checked, not the digits.
    if (name.size() == 36 && name.count(u'-') == 4) {
        return name.toLower();
    }
    // 26 characters of 5 bits carry the 128 bits of the UUID, the last two bits unused.
    static const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTVW");
    // The closing "Z" must be upper case, while the 26 characters before it are accepted in either
    // case. A name that does not fit is returned with its suffix, not as the shortened `name`.
    if (name.size() != 27 || name.back() != u'Z') {
        return folderName;
    }
    QByteArray bytes;
    quint32 buffer = 0;
    int bits = 0;
    for (qsizetype i = 0; i < 26; ++i) {
        const qsizetype digit = kAlphabet.indexOf(name[i].toUpper());
        if (digit < 0) {
            return folderName;
        }
        // Bits already written out stay in the buffer and are shifted off its top in time. That
        // does no harm, since at most 12 bits are pending and the mask below takes just 8 of them.
        buffer = (buffer << 5) | static_cast<quint32>(digit);
        bits += 5;
        // Example: "V0" gives 31 and 0, together the ten bits 1111100000; the upper eight become
        // the byte F8 and two wait for the next character. 26 characters make 130 bits: 16 bytes,
        // with two bits left over that are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes.append(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    const QString hex = QString::fromLatin1(bytes.left(16).toHex());
    return hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}
