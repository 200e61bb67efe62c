// Profile analysis: lists the JSON files of the selected profile, finds every value of a pair whose
// name contains "collection", and shows the names found without repeats.

#include "ui/form1.h"

#include "core/analysis/profile_analysis.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "platform/json_file.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <string>
#include <vector>

void TForm1::Button4Click() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }

    setWindowTitle(QGuiApplication::applicationDisplayName());
    ProcessPendingEvents();

    const int selected = ComboBoxProfiles_new->ItemIndex();
    if (selected < 0) {
        // Without a profile there is no folder to work from; the lists keep the last analysis.
        dialogs().ShowMessage(QStringLiteral("Select a profile first."));
        return;
    }
    const ProfileEntry profile = ComboBoxProfiles_new->Entry(selected);

    Logme(QStringLiteral(" "));
    Logme(QStringLiteral("Profile \"") + profile.Text + QStringLiteral("\" selected"));
    Logme(QStringLiteral("File name  is ") + profile.Detail);
    const QString topFolder = TopFolderOfManifest(profile.Detail);
    Logme(QStringLiteral("Top folder is ") + topFolder);

    ListBox2->clear();
    ListBox2->addItems(ProfileJSONFiles(topFolder));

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

    // Logme drops every line while Logging is off; the per-file lines check first, so that a long
    // analysis builds no line that nobody will see.
    const auto logging = [this] { return CheckBox2->isChecked(); };
    const QString searched = QStringLiteral("collection");
    QStringList allFound;
    for (int i = 0; i < fileCount; ++i) {
        const std::u16string& file = files[static_cast<std::size_t>(i)];
        if (logging()) {
            Logme(QStringLiteral(" "));
            Logme(QStringLiteral("Now checking ") + QString::number(i) + u' ' + FromPlatformPath(file));
        }
        ProcessPendingEvents();

        // Read and parsed in one pass; not JSON gives an empty document, which holds nothing to find.
        const json::TJSONDocument document = json::LoadJSONFile(file);
        const PairValues found = GetAllJSONValuesByName(document.Root(), searched);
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
    }

    Logme(QStringLiteral(" "));
    Logme(QString::number(allFound.size()) + QStringLiteral(" total occurences of of \"collection\" found"));

    ListBoxSceneCollections->clear();
    ListBoxSceneCollections->addItems(WithoutRepeats(allFound));
    return true;
}

PairValues TForm1::GetAllJSONValuesByName(const json::TJSONValue* AJSONValue, const QString& APairName) {
    return FindPairValues(AJSONValue, ToView(APairName), *this);
}
