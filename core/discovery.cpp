/*
 * Fills the form with the Stream Deck profiles found below the chosen folder. FormCreate sets the
 * default folder and the title, gives up if the Stream Deck application is running, and otherwise
 * calls RefreshAll. That lists the manifests, has ProcessHeaderJSONFiles add a combo box entry for
 * each one that parses, and selects the first. The change handler then brings the collection list
 * and the Analyze button into line with the selection.
 */
#include "ui/form1.h"

#include "core/locations.h"
#include "platform/file_listing.h"
#include "platform/path.h"
#include "platform/process_lookup.h"
#include "json/json_file.h"
#include "json/json_parse.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("Quorvel - V 0.2");

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Same length and the same code units, a to z matching A to Z; no other letter folds, no locale.
bool SameTextAsciiCase(std::u16string_view a, QStringView b) {
    // Besides settling unequal lengths early, this keeps the index into b in range below.
    if (a.size() != static_cast<size_t>(b.size()))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[static_cast<qsizetype>(i)].unicode()))
            return false;
    return true;
}

} // namespace

void TForm1::FormCreate() {
    Workflow w(*this);
    if (!w)
        return;

    Edit1->setText(locations::DefaultProfileFolder());

    QGuiApplication::setApplicationDisplayName(kTitle);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    Logme(QGuiApplication::applicationDisplayName() + " started");

    // Checked before RefreshAll, so no manifest is read while the application runs.
    if (platform::FindProcessByExeName(locations::StreamDeckExeName().toStdU16String())) {
        dialogs().ShowMessage("Stop the Stream Deck Application before you use this tool - DOv");
        Logme("Stop the Stream Deck Application before you use this tool");
        // exit() only asks a running event loop to end and does nothing without one, so the
        // request is kept in this flag too, and the return is what stops the start-up here.
        terminateRequested_ = true;
        QCoreApplication::exit(0);
        return;
    }
    RefreshAll(false);
}

void TForm1::RefreshAll(bool ShutUp) {
    Q_UNUSED(ShutUp); // both callers' values behave the same

    for (const auto& name :
         platform::ListFolderFileNames((Edit1->text() + platform::kPathDelim + "*.json").toStdU16String()))
        Logme(QString::fromStdU16String(name));

    // The manifests are read from this copy, so that nothing which runs while a log line pumps
    // events can take an entry away from under the loop.
    std::vector<std::u16string> manifests;
    platform::ListMatchingFiles((Edit1->text() + platform::kPathDelim + "manifest.json").toStdU16String(), 0, manifests,
                                true, true, 2);
    ListBox1->clear();
    for (const auto& path : manifests)
        ListBox1->addItem(QString::fromStdU16String(path));

    ComboBoxProfiles_new->Clear();
    for (const auto& path : manifests)
        ProcessHeaderJSONFiles(QString::fromStdU16String(path));

    // With no profile found nothing is selected, and the handler below then only clears the
    // collection list.
    if (ComboBoxProfiles_new->Count() > 0)
        ComboBoxProfiles_new->SetItemIndex(0);
    ComboBoxProfiles_newChange();
}

void TForm1::ProcessHeaderJSONFiles(const QString& AFileName) {
    const json::TJSONDocument tree = json::ParseJSONValue(json::ReadJSONFileText(AFileName.toStdU16String()));
    const json::TJSONObject* manifest = json::RequireObject(tree); // raises for a root that is no object
    if (!manifest)
        return; // not JSON: passed over in silence

    // A manifest without a name still gets its entry, with an empty text.
    const QString name = GetTopLevelJSONValueByName(manifest, "name");
    ComboBoxProfiles_new->Append({name, AFileName});
    Logme("Found stream deck profile: " + name);
}

// Looks at the top level only, ignoring ASCII case, so "name" finds "Name". The first match
// decides: if it has no value the result is empty, and later pairs are not tried.
QString TForm1::GetTopLevelJSONValueByName(const json::TJSONValue* AJSONValue, const QString& APairName) {
    const json::TJSONObject* object = AJSONValue ? AJSONValue->AsObject() : nullptr;
    if (!object)
        return {};
    for (const json::TJSONPair& pair : object->Pairs()) {
        if (!pair.JsonString || !SameTextAsciiCase(pair.Name(), APairName))
            continue;
        return pair.JsonValue ? QString::fromStdU16String(pair.JsonValue->Value()) : QString();
    }
    return {};
}

void TForm1::ComboBoxProfiles_newChange() {
    // Cleared before the check, so that names found for the previous profile do not stay beside a
    // new selection.
    ListBoxSceneCollections->clear();
    const int selected = ComboBoxProfiles_new->ItemIndex();
    if (selected < 0)
        return;
    Button4->setText("Analyze " + ComboBoxProfiles_new->Entry(selected).Text);
}
