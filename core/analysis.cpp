// Profile analysis: lists the JSON files of the selected profile, finds every value of a pair whose
// name contains "collection", and shows the names found without repeats.

#include "platform/file_listing.h"
#include "platform/path.h"
#include "ui/form1.h"
#include "json/json_file.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QStringView>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Matching pairs of the file being searched. The window has one analysis at a time (its Workflow
// guard), so a single counter serves: the scan clears it before each file and reads it after.
qint32 matchCounter = 0;

QString ToQString(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

std::u16string_view ToView(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.constData()), static_cast<std::size_t>(text.size())};
}

QString ValueText(const json::TJSONValue& value) {
    // Strings and numbers hand out their text without an intermediate copy.
    if (const json::TJSONString* s = value.AsString())
        return ToQString(s->Text());
    return ToQString(value.Value());
}

// The key under which two names count as the same: only "a" to "z" fold, no locale.
QString AsciiFoldKey(const QString& text) {
    QString key = text;
    for (QChar& c : key)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return key;
}

// Logme drops every line while Logging is off; the per-file and per-pair lines check first, so that
// a long analysis builds no line that nobody will see.
template <typename MakeLine> void LogLazily(TForm1& form, MakeLine makeLine) {
    if (form.CheckBox2->isChecked())
        form.Logme(makeLine());
}

// Depth first in document order; appends to `found` so the walk builds one list, not one per level.
void CollectValues(TForm1& form, const json::TJSONValue* node, std::u16string_view name, QStringList& found) {
    if (node == nullptr)
        return;
    if (const json::TJSONArray* array = node->AsArray()) {
        for (const json::TJSONValue* item : array->Items())
            CollectValues(form, item, name, found);
        return;
    }
    const json::TJSONObject* object = node->AsObject();
    if (object == nullptr)
        return;
    for (const json::TJSONPair& pair : object->Pairs()) {
        if (pair.JsonValue == nullptr)
            continue;
        const std::u16string_view pairName = pair.Name();
        if (form.CheckBox1->isChecked())
            LogLazily(form, [&] {
                return QStringLiteral("    \"") + ToQString(pairName) + QStringLiteral("\":\"") +
                       ValueText(*pair.JsonValue) + QStringLiteral("\"");
            });
        if (!name.empty() && pairName.find(name) != std::u16string_view::npos) {
            // A match's value is taken whole; whatever it contains is not searched.
            found.append(ValueText(*pair.JsonValue));
            ++matchCounter;
            form.ProcessPendingEvents();
            form.ProcessPendingEvents();
        } else {
            CollectValues(form, pair.JsonValue, name, found);
        }
    }
}

} // namespace

void TForm1::Button4Click() {
    Workflow workflow(*this);
    if (!workflow)
        return;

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

    // The folder that holds manifest.json, with its trailing delimiter.
    const std::u16string manifestPath = profile.Detail.toStdU16String();
    std::size_t end = manifestPath.rfind(platform::kPathDelim);
#ifdef _WIN32
    const std::size_t colon = manifestPath.rfind(u':');
    if (colon != std::u16string::npos && (end == std::u16string::npos || colon > end))
        end = colon;
#endif
    const std::u16string topFolder = end == std::u16string::npos ? std::u16string() : manifestPath.substr(0, end + 1);
    Logme(QStringLiteral("Top folder is ") + ToQString(topFolder));

    // Depth 5 counts the top folder as 1, so files down to four folder levels below it are listed.
    ListBox2->clear();
    std::vector<std::u16string> files;
    platform::ListMatchingFiles(topFolder + u"*.json", 0, files, true, true, 5);
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(files.size()));
    for (const std::u16string& file : files)
        paths.append(ToQString(file));
    ListBox2->addItems(paths);

    ProcessCollections();
}

bool TForm1::ProcessCollections() {
    ListBox3->clear();
    CurrentSceneCollection->setText(QString());

    // The scan works on a copy: nothing that runs while events are pumped can take an entry from it.
    const int fileCount = ListBox2->count();
    std::vector<std::u16string> files;
    files.reserve(static_cast<std::size_t>(fileCount));
    for (int i = 0; i < fileCount; ++i)
        files.push_back(ListBox2->item(i)->text().toStdU16String());

    const QString searched = QStringLiteral("collection");
    QStringList allFound;
    for (int i = 0; i < fileCount; ++i) {
        const std::u16string& file = files[static_cast<std::size_t>(i)];
        LogLazily(*this, [] { return QStringLiteral(" "); });
        LogLazily(*this, [&] { return QStringLiteral("Now checking ") + QString::number(i) + u' ' + ToQString(file); });
        ProcessPendingEvents();

        // Read and parsed in one pass; not JSON gives an empty document, which holds nothing to find.
        const json::TJSONDocument document = json::LoadJSONFile(file);

        matchCounter = 0;
        const QStringList found = GetAllJSONValuesByName(document.Root(), searched);
        LogLazily(*this, [] {
            return QString::number(matchCounter) + (matchCounter == 1
                                                        ? QStringLiteral(" occurence of \"collection\" found")
                                                        : QStringLiteral(" occurences of \"collection\" found"));
        });
        for (const QString& value : found) {
            if (CheckBox1->isChecked())
                LogLazily(*this, [&] { return QStringLiteral("----- >Found value: ") + value; });
        }
        // Appended per file, so an error in a later file leaves this file's values in the found list.
        ListBox3->addItems(found);
        allFound.append(found);
    }

    Logme(QStringLiteral(" "));
    Logme(QString::number(allFound.size()) + QStringLiteral(" total occurences of of \"collection\" found"));

    QStringList names;
    QSet<QString> seen;
    for (const QString& value : allFound) {
        const qsizetype before = seen.size();
        seen.insert(AsciiFoldKey(value));
        if (seen.size() != before)
            names.append(value);
    }
    ListBoxSceneCollections->clear();
    ListBoxSceneCollections->addItems(names);
    return true;
}

QStringList TForm1::GetAllJSONValuesByName(const json::TJSONValue* AJSONValue, const QString& APairName) {
    QStringList found;
    CollectValues(*this, AJSONValue, ToView(APairName), found);
    return found;
}
