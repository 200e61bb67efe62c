#pragma once

#include "core/analysis/file_analysis.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <vector>

// A name as the names list offers it. A filter is named per source in OBS Studio, so it is the
// filter's name together with its source's.
struct ListedName {
    QString name;
    QString filterSource; // a filter: the source it sits on; empty: the buttons name none
    // A scene collection value that only Streamlabs buttons hold: Streamlabs' id of the collection.
    bool streamlabsId = false;

    // "Compressor on Mic", "18491a28-f4b4-4ffa-ae2f-b49716955934 (Streamlabs id)", else the name.
    QString Text() const;
};

// One line of the button list: a button (or a multi-action step) whose settings name the scene
// collection, or a pair outside any button, shown by its file; for scenes, sources and filters one
// pair of a button's settings.
struct ButtonRow {
    QString profile;
    QString page;  // the page's name, "Page N", the folder button that opens it, or the file's path
    QString place; // "col,row Keypad" or "col,row Encoder"; empty outside a button
    QString action;
    QString step; // inside a multi-action: "Multi Action, step 2 of 4", its second action of four
    // The same place in fewer words, longest first, for a column too narrow for `step`: "step 2 of 4",
    // "2 of 4", "2/4"; a Multi Action Switch's keep its routine to the last ("r2 3/4").
    QStringList shorterSteps;
    QString title;
    QString file; // the full path of the file that holds it
    // Scenes, sources and filters: the key the name is held under, and the collection the settings
    // name (none: they name no collection).
    QString key;
    std::optional<QString> collection;
    // Which pairs of `file` the row stands for, by their numbers among the file's pairs of the listed
    // kind in walk order, from 0: what Replace changes when the row is left checked.
    std::vector<int> pairs;
    // Sort keys: the profile's place in the profile list, the page's in the profile's page order
    // (folders and other files after the pages), the button's in reading order, dials after keys.
    int profileOrder = 0;
    int pageOrder = 0;
    int placeOrder = 0;
    int stepOrder = 0;
};

// Pairs by the file that holds them and the numbers the walk gave them (NumberedPair).
using PairNumbers = std::map<QString, std::set<int>>;

// What some pairs come to, as the user reads it.
struct PairCount {
    int pairs = 0;      // the pairs
    int buttons = 0;    // the buttons they lie on, the steps of one multi-action one button
    int otherPairs = 0; // those outside any button
    int profiles = 0;   // the profiles they lie in
};

struct ButtonRows : PairCount { // every pair of the rows, counted
    std::vector<ButtonRow> rows;
    NameKind kind = NameKind::SceneCollection; // whose pairs the rows' numbers count
};

// The one count of pairs that every figure the user reads is made by: the button list's line, the
// Replace confirmation's and its end message. Of `rows`, the pairs among `numbers`, on the buttons
// (by file and place) and in the profiles of the rows that hold them; a number that no row holds
// counts among the pairs only.
PairCount CountPairs(const std::vector<ButtonRow>& rows, const PairNumbers& numbers);
// The pairs that `rows` stand for.
PairNumbers PairsOf(const std::vector<ButtonRow>& rows);

// The rows whose `checked` entry is true (a missing entry counts as unchecked), counted again.
ButtonRows CheckedRows(const ButtonRows& listed, const std::vector<bool>& checked);

// "7 buttons in 3 profiles", "1 button and 2 other pairs in 1 profile"; for none, a line that says
// no button holds the name.
QString ButtonCountLine(const PairCount& rows);

// The line above the button list: the name it lists, then its count line.
QString ButtonListHeading(const QString& name, const ButtonRows& rows);
// The same, and with some rows unchecked, how many of them are checked: what Replace changes.
QString ButtonListHeading(const QString& name, const ButtonRows& rows, const ButtonRows& checked);

// What the last analysis found for the button list: the profiles analysed, each file's page, and
// every pair named by a scene collection key, or every pair of the kind it was asked for.
class AnalysedButtons {
public:
    void Clear();
    // Gives the profile's number for AddFile. `topFolder` holds its files, with a trailing delimiter.
    int AddProfile(const QString& name, const QString& topFolder);
    int ProfileCount() const { return static_cast<int>(profiles_.size()); }
    // The profile among those added whose folder holds `file` (the innermost one), or -1.
    int ProfileOf(const QString& file) const;
    void AddFile(int profile, const QString& path, PageContents contents);
    // Names every page once all files are in: by its name, its number in the profile's page order,
    // or the folder button that opens it.
    void NamePages();

    // Exactly the buttons and pairs that Replace changes for `name`: the pairs whose value text is
    // `name` ignoring ASCII case, unless the walk found them inside a pair of the same value (Replace
    // does not walk into a value it replaces). One row per button or step, in profile and page order.
    ButtonRows RowsFor(const QString& name) const;

    // Scenes, sources and filters of the OBS collection `obsCollection`: the names that buttons hold,
    // without repeats (ASCII case ignored, the first spelling kept), in file and document order, and
    // the rows of one of them, one per pair, in the same order. Pairs whose settings name another
    // collection are left out, those that name none kept (an empty `obsCollection` keeps only
    // those). A file analysed for another kind holds none. For the scene collection kind, the
    // values of its pairs, and RowsFor(name).
    // A filter is listed once per source its buttons name (ListedName); the rows of a filter are
    // those on `filterSource` (empty: those that name no source).
    std::vector<ListedName> NamesOf(NameKind kind, const QString& obsCollection) const;
    ButtonRows RowsFor(const QString& name, NameKind kind, const QString& obsCollection,
                       const QString& filterSource = {}) const;
    // Of the scene collection values `values`, in their order, the names of OBS Studio first, then
    // those that only Streamlabs buttons hold (their ids), marked.
    std::vector<ListedName> ListedCollectionValues(const QStringList& values) const;

private:
    struct File;
    // The row of a pair at `place` in the file, before its kind's own fields.
    ButtonRow RowAt(const File& file, const PairPlace& place) const;

    struct Profile {
        QString name;
        QString topFolder;
    };
    struct File {
        int profile = -1;
        QString path;
        QString page;
        int pageOrder = 0;
        PageContents contents;
    };
    std::vector<Profile> profiles_;
    std::vector<File> files_;
};

// The UUID, lower case, of the page that a page folder holds: V3 names the folder by the page's UUID
// in upper case, the oldest layout adds ".sdProfile", and V2 writes the UUID's 128 bits in 26
// characters of its own base 32 alphabet followed by "Z". Any other name is given back as it is.
QString PageUuidOfFolder(const QString& folderName);
