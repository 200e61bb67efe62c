// Profile analysis: lists the JSON files of the selected profile (or of every profile), finds every
// value of a pair whose name contains "collection" or names a scene collection, and shows the names
// found without repeats, and for the name chosen among them the buttons that hold it.

#include "ui/form1.h"

#include "core/analysis/file_analysis.h"
#include "core/analysis/file_read_ahead.h"
#include "core/analysis/profile_analysis.h"
#include "core/name_kinds.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "ui/listed_names.h"
#include "json/json_parse.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <string>
#include <utility>
#include <vector>

void TForm1::Button4Click() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }

    setWindowTitle(QGuiApplication::applicationDisplayName());
    ProcessPendingEvents();

    std::vector<ProfileEntry> profiles;
    if (CheckBoxAllProfiles->isChecked()) {
        for (int i = 0; i < ComboBoxProfiles_new->Count(); ++i) {
            profiles.push_back(ComboBoxProfiles_new->Entry(i));
        }
        if (profiles.empty()) {
            dialogs().ShowMessage(QStringLiteral("No Stream Deck profile was found in the profile folder, so there is "
                                                 "nothing to analyse.\r\n\r\nChoose the folder that holds the "
                                                 "profiles, then press \"Refresh\"."));
            return;
        }
    } else {
        const int selected = ComboBoxProfiles_new->ItemIndex();
        if (selected < 0) {
            // Without a profile there is no folder to work from; the lists keep the last analysis.
            dialogs().ShowMessage(QStringLiteral("Select a profile first."));
            return;
        }
        profiles.push_back(ComboBoxProfiles_new->Entry(selected));
    }

    ListBox2->clear();
    analysedButtons_.Clear();
    // A file lies in one profile's folder; a profile folder inside another's is listed once.
    QSet<QString> listed;
    QStringList topFolders;
    for (const ProfileEntry& profile : profiles) {
        topFolders.append(TopFolderOfManifest(profile.Detail));
    }
    const std::vector<QStringList> profileFiles = ProfilesJSONFiles(topFolders);
    for (std::size_t p = 0; p < profiles.size(); ++p) {
        const ProfileEntry& profile = profiles[p];
        const QString& topFolder = topFolders[static_cast<qsizetype>(p)];
        Logme(QStringLiteral(" "));
        Logme(QStringLiteral("Profile \"") + profile.Shown() + QStringLiteral("\" selected"));
        Logme(QStringLiteral("File name  is ") + profile.Detail);
        Logme(QStringLiteral("Top folder is ") + topFolder);
        analysedButtons_.AddProfile(profile.Shown(), topFolder);
        // A profile's files in one go: the list's bookkeeping per item added costs more than the listing.
        QStringList files;
        for (const QString& file : profileFiles[p]) {
            if (!listed.contains(file)) {
                listed.insert(file);
                files.append(file);
            }
        }
        ListBox2->addItems(files);
    }

    ProcessCollections();
}

bool TForm1::ProcessCollections() {
    ListBox3->clear();
    CurrentSceneCollection->setText(QString());

    // The scan works on a copy: nothing that runs while events are pumped can take an entry from it.
    const int fileCount = ListBox2->count();
    std::vector<std::u16string> files;
    files.reserve(static_cast<std::size_t>(fileCount));
    for (int i = 0; i < fileCount; ++i) {
        files.push_back(ToPlatformPath(ListBox2->item(i)->text()));
    }
    // Read a few files ahead on a thread of their own.
    FileReadAhead reads(files);

    // Logme drops every line while Logging is off; the per-file lines check first, so that a long
    // analysis builds no line that nobody will see.
    const auto logging = [this] { return CheckBox2->isChecked(); };
    const QString searched = QStringLiteral("collection");
    QStringList allFound;
    // The bar is set at a repaint's pace, not per file: each value that moves it by a chunk repaints it
    // at once, which cost a fast analysis a sixth of its time.
    QElapsedTimer sinceProgress;
    constexpr qint64 kProgressIntervalMs = 8;
    for (int i = 0; i < fileCount; ++i) {
        const std::u16string& file = files[static_cast<std::size_t>(i)];
        const QString path = FromPlatformPath(file);
        if (!sinceProgress.isValid() || sinceProgress.elapsed() >= kProgressIntervalMs) {
            Progress(QStringLiteral("Analyzing"), i, fileCount);
            sinceProgress.start();
        }
        if (logging()) {
            Logme(QStringLiteral(" "));
            Logme(QStringLiteral("Now checking ") + QString::number(i) + u' ' + path);
        }
        ProcessPendingEvents();

        // Not JSON gives an empty document, which holds nothing to find.
        const json::TJSONDocument document = json::ParseJSONBytes(reads.Next());
        FileAnalysis analysis = GetAllJSONValuesByName(document.Root(), searched);
        const PairValues& found = analysis.found;
        if (logging()) {
            Logme(OccurrenceCountLine(found.matchCounter));
        }
        for (const QString& value : found.values) {
            if (VerboseLogging()) {
                Logme(QStringLiteral("----- >Found value: ") + value);
            }
        }
        // Appended per file, so an error in a later file leaves this file's values in the found list.
        ListBox3->addItems(found.values);
        allFound.append(found.values);
        analysedButtons_.AddFile(analysedButtons_.ProfileOf(path), path, std::move(analysis.contents));
    }
    analysedButtons_.NamePages();

    Logme(QStringLiteral(" "));
    Logme(QString::number(allFound.size()) + QStringLiteral(" total occurences of of \"collection\" found"));

    ListBoxSceneCollections->clear();
    // Scenes, sources and filters are named within one OBS collection: those of the chosen one, and
    // those whose buttons name none.
    const NameKind kind = ChosenNameKind();
    for (const ListedName& name : kind == NameKind::SceneCollection
                                      ? analysedButtons_.ListedCollectionValues(WithoutRepeats(allFound))
                                      : analysedButtons_.NamesOf(kind, ChosenObsCollection())) {
        AddListedName(*ListBoxSceneCollections, name);
    }
    ShowButtonsOfChosenName();
    MarkNamesObsLacks(ObsNamesOfChosenKind());
    return true;
}

FileAnalysis TForm1::GetAllJSONValuesByName(const json::TJSONValue* AJSONValue, const QString& APairName) {
    return AnalyseFile(AJSONValue, ToView(APairName), *this, ChosenNameKind());
}

ButtonRows TForm1::RowsOfChosenName() const {
    // Without names listed there is no analysis that Replace would act on: a profile change and the
    // end of a run empty them.
    if (ListBoxSceneCollections->count() == 0) {
        return {};
    }
    const NameKind kind = ChosenNameKind();
    const ListedName chosen = ChosenName();
    return kind == NameKind::SceneCollection
               ? analysedButtons_.RowsFor(chosen.name)
               : analysedButtons_.RowsFor(chosen.name, kind, ChosenObsCollection(), chosen.filterSource);
}

ListedName TForm1::ChosenName() const {
    return ListedNameShown(*ListBoxSceneCollections, CurrentSceneCollection->text());
}

void TForm1::ShowButtonsOfChosenName() {
    // The profile column only where the analysis covered more than one.
    ListViewButtons->ShowProfileColumn(analysedButtons_.ProfileCount() > 1);
    const QString chosen = CurrentSceneCollection->text();
    if (chosen.isEmpty() || ListBoxSceneCollections->count() == 0) {
        ListViewButtons->Empty();
        const QString word = NameKindWord(ChosenNameKind());
        LabelButtons->setText(
            ListBoxSceneCollections->count() == 0
                ? QStringLiteral("Analyze a profile, then choose a %1 name: the buttons that use it are listed here.")
                      .arg(word)
                : QStringLiteral("Choose a %1 name to list the buttons that use it.").arg(word));
        return;
    }
    const ButtonRows rows = RowsOfChosenName();
    ListViewButtons->Show(rows);
    LabelButtons->setText(ButtonListHeading(chosen, rows));
}

void TForm1::ListViewButtonsChecksChange() {
    LabelButtons->setText(ButtonListHeading(CurrentSceneCollection->text(), ListViewButtons->ShownRows(),
                                            ListViewButtons->CheckedRows()));
}
