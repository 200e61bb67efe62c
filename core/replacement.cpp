// The Replace command: retargets the analysed profile from one scene collection name to another.

#include "ui/form1.h"

#include "core/folder_paths.h"
#include "core/locations.h"
#include "platform/file_io.h"
#include "json/json_file.h"
#include "json/json_parse.h"
#include "json/json_write.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Parsed documents kept from the check for the change. A tree takes about five times its file's
// size; past this budget a file is read again, which costs far less than its write.
constexpr std::size_t kKeptDocumentBytes = std::size_t{64} << 20;

QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Only a..z and A..Z meet; no other letter folds and no locale is asked.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (x == y)
            continue;
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// The value text without copying it: the walk asks for it at every pair it compares.
std::u16string_view ValueTextView(const json::TJSONValue& value) {
    switch (value.Kind()) {
    case json::JSONKind::String:
    case json::JSONKind::Number:
        return value.AsString()->Text();
    case json::JSONKind::True:
        return u"true";
    case json::JSONKind::False:
        return u"false";
    case json::JSONKind::Null:
        return u"null";
    case json::JSONKind::Object:
    case json::JSONKind::Array:
        break;
    }
    return {};
}

void PumpEvents() {
    QCoreApplication::processEvents();
}

// The check stage reads every file before anything changes; pumping at a repaint's pace keeps the
// window live there without costing a pump per file.
class PacedPump {
public:
    void operator()() {
        if (!sinceLastPump_.isValid() || sinceLastPump_.elapsed() >= kIntervalMs) {
            PumpEvents();
            sinceLastPump_.start();
        }
    }

private:
    static constexpr qint64 kIntervalMs = 10;
    QElapsedTimer sinceLastPump_;
};

// The file list belongs to the selected profile when it holds the profile's manifest and nothing
// outside the folder that holds it.
bool IsFileListOf(const QString& manifestPath, const QStringList& files) {
    if (!files.contains(manifestPath))
        return false;
    qsizetype cut = manifestPath.size();
    while (cut > 0 && manifestPath[cut - 1] != QChar(u'/') && manifestPath[cut - 1] != QChar(u'\\') &&
           manifestPath[cut - 1] != QChar(u':'))
        --cut;
    const QString topFolder = manifestPath.left(cut);
    for (const QString& file : files)
        if (!file.startsWith(topFolder))
            return false;
    return true;
}

struct LoadedFile {
    QString path;
    json::TJSONDocument document; // empty when the file is no JSON, or was let go to save memory
    bool isJSON = false;
};

// Reads and parses one file, and requires an object of valid JSON; invalid JSON gives an empty document.
json::TJSONDocument LoadObjectFile(const QString& path) {
    json::TJSONDocument document = json::ParseJSONValue(json::ReadJSONFileText(path.toStdU16String()));
    json::RequireObject(document);
    return document;
}

class PairWalk {
public:
    PairWalk(TForm1& form, json::TJSONDocument& document, std::u16string_view name, std::u16string_view oldValue,
             std::u16string_view newValue)
        : form_(form), document_(document), name_(name), oldValue_(oldValue), newValue_(newValue) {}

    void Walk(json::TJSONValue* value) {
        if (json::TJSONObject* object = value->AsObject()) {
            for (json::TJSONPair& pair : object->Pairs()) {
                PumpEvents(); // once per pair, so a long rewrite keeps repainting
                if (!pair.JsonValue)
                    continue;
                if (form_.CheckBox1->isChecked())
                    form_.Logme(QStringLiteral("        ############## ") + Q(pair.Name()) + QStringLiteral(" ### ") +
                                Q(ValueTextView(*pair.JsonValue)));
                if (EqualsIgnoringAsciiCase(pair.Name(), name_) &&
                    EqualsIgnoringAsciiCase(ValueTextView(*pair.JsonValue), oldValue_))
                    json::ReplacePairValue(pair, document_.NewString(newValue_));
                else
                    Walk(pair.JsonValue);
            }
        } else if (json::TJSONArray* array = value->AsArray()) {
            for (json::TJSONValue* item : array->Items())
                Walk(item);
        }
    }

private:
    TForm1& form_;
    json::TJSONDocument& document_;
    std::u16string_view name_;
    std::u16string_view oldValue_;
    std::u16string_view newValue_;
};

} // namespace

void TForm1::Button1Click() {
    TForm1::Workflow workflow(*this);
    if (!workflow)
        return;

    // One current name, one new name and one file list for the whole run.
    const QString currentName = CurrentSceneCollection->text();
    const QString newName = NewSceneCollection->text();
    QStringList files;
    files.reserve(ListBox2->count());
    for (int i = 0; i < ListBox2->count(); ++i)
        files << ListBox2->item(i)->text();

    if (newName.isEmpty()) {
        dialogs().ShowMessage(QStringLiteral("New scene collection name cannot be empty"));
        return;
    }
    if (currentName.isEmpty()) {
        dialogs().ShowMessage(QStringLiteral("Current scene collection name cannot be empty"));
        return;
    }
    if (currentName == newName) {
        dialogs().ShowMessage(QStringLiteral("You chose the same scene collection name - nothing to change"));
        return;
    }

    // The confirmation names the selected profile, so the files rewritten must be that profile's.
    const int profileIndex = ComboBoxProfiles_new->ItemIndex();
    if (profileIndex < 0) {
        dialogs().ShowMessage(QStringLiteral("No Stream Deck profile is selected.\r\n\r\nSelect a profile, analyse it, "
                                             "then choose the scene collection name to be replaced."));
        return;
    }
    const ProfileEntry profile = ComboBoxProfiles_new->Entry(profileIndex);
    if (!IsFileListOf(profile.Detail, files)) {
        dialogs().ShowMessage(QStringLiteral("The selected profile \"%1\" is not the profile analysed last.\r\n\r\n"
                                             "Analyse it, then choose the scene collection name to be replaced. "
                                             "Nothing was changed.")
                                  .arg(profile.Text));
        return;
    }
    // The backup copies the folder in the field; it must hold every file that will be rewritten.
    const QString profileFolder = Edit1->text();
    if (const QString problem = BackupFolderProblem(profileFolder); !problem.isEmpty()) {
        dialogs().ShowMessage(problem);
        return;
    }
    for (const QString& file : files)
        if (!IsSameOrInsideFolder(file, profileFolder)) {
            dialogs().ShowMessage(
                QStringLiteral("The analysed profile does not lie in the profile folder \"%1\", so the backup would "
                               "not hold its files.\r\n\r\nPress \"Refresh\", analyse the profile again, then choose "
                               "the scene collection name to be replaced. Nothing was changed.")
                    .arg(profileFolder));
            return;
        }

#ifdef _WIN32
    const QString backupPlace = QStringLiteral("%AppData%\\Elgato\\StreamDeck\\Profile backups by Quorvel");
#else
    const QString backupPlace = BackupBaseFolder(profileFolder);
#endif
    dialogs().ShowMessage(QStringLiteral("Please note: it goes without saying, that the scene collection you want to "
                                         "point things to, had better exist in OBS... ;-)\r\n\r\nAlso: Quorvel will "
                                         "create a backup before changing anything. You will find backups here: ") +
                          backupPlace);

    const QString obsFile = locations::ObsSceneCollectionFile(newName);
    if (!platform::FileExists(obsFile.toStdU16String()) &&
        !dialogs().Warn(QStringLiteral("The following OBS scene does not exist: \r\n\r\n") + obsFile +
                        QStringLiteral("\r\n\r\nOk to continue?")))
        return;

    if (!dialogs().Confirm(
            QStringLiteral("Ok, so let' see:\r\nYou chose the stream deck profile named \"") + profile.Text +
            QStringLiteral("\"\r\n\r\nAll (or just some!) of its buttons reference scene collection \"") + currentName +
            QStringLiteral("\"\r\n\r\nWe're about to change these references to scene collection "
                           "named \"") +
            newName + QStringLiteral("\"\r\n\r\nOk to continue?")))
        return;

    // Every file is read, parsed and held to be an object before any is changed, so an unreadable
    // or non-object file ends the command with the profile as it was (the error report tells why).
    std::vector<LoadedFile> loaded(static_cast<std::size_t>(files.size()));
    std::size_t keptBytes = 0;
    qsizetype lastObject = -1;
    QStringList unwritable;
    PacedPump pump;
    for (qsizetype i = 0; i < files.size(); ++i) {
        pump();
        LoadedFile& file = loaded[static_cast<std::size_t>(i)];
        file.path = files[i];
        file.document = LoadObjectFile(file.path);
        file.isJSON = static_cast<bool>(file.document);
        if (!file.isJSON)
            continue;
        lastObject = i;
        // The new text replaces the file through a new file in the same folder.
        const QFileInfo info(file.path);
        if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
            unwritable << file.path;
        keptBytes += file.document.AllocatedBytes();
        if (keptBytes > kKeptDocumentBytes)
            file.document = json::TJSONDocument();
    }

    if (!unwritable.isEmpty()) {
        dialogs().ShowMessage(QStringLiteral("%1 of the profile cannot be written, so nothing was changed:\r\n\r\n%2")
                                  .arg(unwritable.size() == 1 ? QStringLiteral("1 file")
                                                              : QStringLiteral("%1 files").arg(unwritable.size()),
                                       unwritable.mid(0, 10).join(QStringLiteral("\r\n"))));
        return;
    }

    if (!makeBackup())
        return;

    Logme(QStringLiteral(" "));
    Logme(QStringLiteral("Now replacing all occurences of the JSON pair \"collection\":\"") + currentName +
          QStringLiteral("\" with \"collection\":\"") + newName);
    const int selectedIndex = ComboBoxProfiles_new->ItemIndex();

    for (qsizetype i = 0; i < files.size(); ++i) {
        LoadedFile& file = loaded[static_cast<std::size_t>(i)];
        Logme(QStringLiteral("Processing ") + file.path);
        PumpEvents();
        if (!file.isJSON)
            continue;
        if (!file.document)
            file.document = LoadObjectFile(file.path);
        ReplaceCollectionValueInJSONFile(file.path, file.document, currentName, newName, i == lastObject);
        file.document = json::TJSONDocument();
    }

    Logme(QStringLiteral("Replace was successful"));
    Logme(QStringLiteral(" "));
    RefreshAll(true);
    NewSceneCollection->clear();
    try {
        if (selectedIndex < ComboBoxProfiles_new->Count())
            ComboBoxProfiles_new->SetItemIndex(selectedIndex);
    } catch (...) {
        // A selection that cannot be restored leaves the first profile selected; the run itself succeeded.
    }
    ComboBoxProfiles_newChange();
}

void TForm1::ReplaceCollectionValueInJSONFile(const QString& AFileName, json::TJSONDocument& ADocument,
                                              const QString& OldCollection, const QString& NewCollection,
                                              bool AShowViews) {
    json::TJSONObject* object = json::RequireObject(ADocument);
    if (!object)
        return;
    if (AShowViews)
        Memo1->setPlainText(Q(json::Format(*object, 4)));
    ReplaceJSONPairWith(ADocument, object, QStringLiteral("collection"), OldCollection, NewCollection);
    if (AShowViews)
        Memo2->setPlainText(Q(json::Format(*object, 4)));
    json::WriteJSONFileText(AFileName.toStdU16String(), json::ToString(*object));
}

void TForm1::ReplaceJSONPairWith(json::TJSONDocument& ADocument, json::TJSONValue* AJSONValue, const QString& AName,
                                 const QString& OldValue, const QString& NewValue) {
    if (AJSONValue)
        PairWalk(*this, ADocument, View(AName), View(OldValue), View(NewValue)).Walk(AJSONValue);
}
