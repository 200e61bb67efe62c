// The Replace command: retargets the analysed profile from one scene collection name to another.

#include "ui/form1.h"

#include "core/folder_paths.h"
#include "core/locations.h"
#include "platform/file_io.h"
#include "platform/file_listing.h"
#include "platform/process_lookup.h"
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

#include <map>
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

// The check stage reads every file before anything changes; pumping at a repaint's pace keeps the
// window live there without costing a pump per file.
class PacedPump {
public:
    explicit PacedPump(TForm1& form) : form_(form) {}
    void operator()() {
        if (!sinceLastPump_.isValid() || sinceLastPump_.elapsed() >= kIntervalMs) {
            form_.ProcessPendingEvents();
            sinceLastPump_.start();
        }
    }

private:
    static constexpr qint64 kIntervalMs = 10;
    TForm1& form_;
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

// Entries named one by one in a message; the log names them all.
constexpr int kEntriesNamed = 10;

QString Count(qsizetype n, const QString& one, const QString& many) {
    return n == 1 ? QStringLiteral("1 ") + one : QString::number(n) + u' ' + many;
}

QString ListedWithMore(const QStringList& entries) {
    QStringList named = entries.mid(0, kEntriesNamed);
    if (entries.size() > kEntriesNamed)
        named << QStringLiteral("...");
    return named.join(QStringLiteral("\r\n"));
}

// A message of several lines as one log line.
QString OneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

QString Reason(const std::exception& error) {
    if (const auto* platformError = dynamic_cast<const platform::Error*>(&error))
        return Q(platformError->message());
    return QString::fromUtf8(error.what());
}

QString Cleaned(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// Where the path leads with every link resolved; empty when nothing is there.
QString Resolved(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

bool StreamDeckIsRunning() {
    return platform::FindProcessByExeName(locations::StreamDeckExeName().toStdU16String());
}

const QString kStreamDeckRunning =
    QStringLiteral("The Stream Deck application is running. It keeps its profiles in memory and writes them back "
                   "when it quits, over any change made meanwhile.\r\n\r\nQuit the Stream Deck application, then "
                   "press \"Replace\" again. Nothing was changed.");

// One file of the run: what the check stage read, and what the change stage did with it.
struct RunFile {
    QString path;
    QString backupPath;           // the same file in this run's backup
    json::TJSONDocument document; // empty when the file is no JSON, or was let go to save memory
    bool isJSON = false;
    platform::FileVersion loaded; // the version the check stage read
    bool rewritten = false;
};

// Names of one file (hard links) share its versions: each write of any of them expects the version
// the last write left, keyed by the identity the file had when the run read it.
class FileVersions {
public:
    const platform::FileVersion& Expected(const RunFile& file) const {
        const auto found = latest_.find(Key(file));
        return found == latest_.end() ? file.loaded : found->second;
    }
    void Written(const RunFile& file, const platform::FileVersion& version) { latest_[Key(file)] = version; }

private:
    static std::pair<std::uint64_t, std::uint64_t> Key(const RunFile& file) {
        return {file.loaded.device, file.loaded.file};
    }
    std::map<std::pair<std::uint64_t, std::uint64_t>, platform::FileVersion> latest_;
};

// Reads and parses one file, and requires an object of valid JSON; invalid JSON gives an empty document.
json::TJSONDocument LoadObjectFile(const QString& path, platform::FileVersion& version) {
    const std::u16string name = path.toStdU16String();
    platform::CheckPath(name, true);
    json::TJSONDocument document = json::ParseJSONBytes(platform::ReadWholeFile(name, &version));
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
                form_.ProcessPendingEvents(); // once per pair, so a long rewrite keeps repainting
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

// The folders a run works in, once every link on the way has been looked at.
struct RunFolders {
    QString profileFolder; // the profile folder field's folder, links resolved
    QString topFolder;     // the analysed profile's folder, as the file list names it
};

// Why the analysed profile cannot be rewritten safely through what links lead to (or names that
// cannot be named again), or the empty text. Every rewritten file must lie in the resolved profile
// folder and have its bytes in the backup, which copies links as links.
QString LinkProblem(const QString& profileText, const ProfileEntry& profile, RunFolders& folders) {
    folders.profileFolder = Resolved(profileText);
    const QString manifest = Cleaned(profile.Detail);
    folders.topFolder = manifest.left(manifest.lastIndexOf(u'/'));
    const QString expectedTop =
        folders.profileFolder + Cleaned(folders.topFolder).mid(Cleaned(profileText).size()); // no link below
    QStringList entries;
    if (Resolved(folders.topFolder) != expectedTop)
        entries << QDir::toNativeSeparators(folders.topFolder) + QStringLiteral(" (a link, or a folder reached "
                                                                                "through one)");
    for (const platform::UnusualEntry& entry :
         platform::FindUnusualEntries(folders.topFolder.toStdU16String(), kEntriesNamed + 1))
        entries << QDir::toNativeSeparators(Q(entry.path)) +
                       (entry.why == platform::UnusualEntry::Why::link
                            ? QStringLiteral(" (a link)")
                            : QStringLiteral(" (a name that is not valid text on this system)"));
    if (entries.isEmpty())
        return {};
    return QStringLiteral("The profile \"%1\" cannot be changed safely, so nothing was changed. Its folder holds "
                          "links, whose targets the backup would not hold, or names that Quorvel cannot read "
                          "back:\r\n\r\n%2\r\n\r\nMove them out of the profile's folder, analyse the profile "
                          "again, then press \"Replace\".")
        .arg(profile.Text, ListedWithMore(entries));
}

bool SameBytesAsBackup(const RunFile& file) {
    try {
        return platform::ReadWholeFile(file.path.toStdU16String()) ==
               platform::ReadWholeFile(file.backupPath.toStdU16String());
    } catch (const platform::Error&) {
        return false;
    }
}

// Undoes a run that failed at one file, with the run's backup as its journal: every file the run
// rewrote is written back from the backup, newest first, provided no other program changed it since.
// Then the user is told which file failed and why, and what is and is not as it was.
void PutBackAfterFailure(TForm1& form, std::vector<RunFile>& run, FileVersions& versions, qsizetype failed,
                         const std::exception& error, const QString& currentName, const QString& newName,
                         const QString& backupFolder) {
    RunFile& failedFile = run[static_cast<std::size_t>(failed)];
    const QString reason = Reason(error);
    form.Logme(QStringLiteral("  Replace failed at ") + failedFile.path + QStringLiteral(": ") + OneLine(reason));
    // A failed write leaves its file as it was, unless writing it in place failed and even its old
    // bytes could not be written back. A file another program changed is that program's now.
    if (!dynamic_cast<const platform::FileChangedError*>(&error) && !SameBytesAsBackup(failedFile)) {
        if (const auto now = platform::CurrentVersion(failedFile.path.toStdU16String())) {
            failedFile.rewritten = true;
            versions.Written(failedFile, *now);
        }
    }

    qsizetype putBack = 0;
    QStringList notPutBack;
    for (qsizetype i = failed; i >= 0; --i) {
        RunFile& file = run[static_cast<std::size_t>(i)];
        if (!file.rewritten)
            continue;
        try {
            const std::string bytes = platform::ReadWholeFile(file.backupPath.toStdU16String());
            versions.Written(file,
                             platform::WriteWholeFile(file.path.toStdU16String(), bytes, &versions.Expected(file)));
            form.Logme(QStringLiteral("  Put back ") + file.path);
            if (i != failed)
                ++putBack;
        } catch (const std::exception& putBackError) {
            form.Logme(QStringLiteral("  Could not put back ") + file.path + QStringLiteral(": ") +
                       OneLine(Reason(putBackError)));
            notPutBack << file.path + QStringLiteral(": ") + OneLine(Reason(putBackError));
        }
    }

    const QString head = QStringLiteral("Replacing \"%1\" with \"%2\" failed at this file:\r\n%3\r\n\r\n%4")
                             .arg(currentName, newName, failedFile.path, reason);
    if (notPutBack.isEmpty()) {
        form.Logme(QStringLiteral("Replace failed; nothing was changed"));
        form.dialogs().ShowMessage(
            head + QStringLiteral("\r\n\r\nNothing was changed: ") +
            (putBack == 0 ? QStringLiteral("no file had been rewritten before it.")
                          : Count(putBack, QStringLiteral("file rewritten before it was put back as it was."),
                                  QStringLiteral("files rewritten before it were put back as they were."))) +
            QStringLiteral("\r\n\r\nThe backup made before the run lies in:\r\n") + backupFolder);
        return;
    }
    form.Logme(QStringLiteral("Replace failed; ") + Count(notPutBack.size(), QStringLiteral("file is not as it was"),
                                                          QStringLiteral("files are not as they were")));
    form.dialogs().ShowMessage(
        head + QStringLiteral("\r\n\r\n") +
        Count(notPutBack.size(), QStringLiteral("file is NOT as it was and could not be put back:"),
              QStringLiteral("files are NOT as they were and could not be put back:")) +
        QStringLiteral("\r\n") + notPutBack.join(QStringLiteral("\r\n")) +
        QStringLiteral("\r\n\r\nTheir content from before the run is in the backup, in the same places "
                       "below:\r\n") +
        backupFolder + QStringLiteral("\r\n\r\nEvery other file of the profile is as it was."));
}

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
    RunFolders folders;
    if (const QString problem = LinkProblem(profileFolder, profile, folders); !problem.isEmpty()) {
        dialogs().ShowMessage(problem);
        return;
    }
    if (StreamDeckIsRunning()) {
        dialogs().ShowMessage(kStreamDeckRunning);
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
    // Whether a file can be written is asked of the same function that the write asks.
    std::vector<RunFile> run(static_cast<std::size_t>(files.size()));
    std::size_t keptBytes = 0;
    qsizetype lastObject = -1;
    QStringList unwritable;
    PacedPump pump(*this);
    const QString cleanedProfileText = Cleaned(profileFolder);
    for (qsizetype i = 0; i < files.size(); ++i) {
        pump();
        RunFile& file = run[static_cast<std::size_t>(i)];
        file.path = files[i];
        file.document = LoadObjectFile(file.path, file.loaded);
        file.isJSON = static_cast<bool>(file.document);
        if (!file.isJSON)
            continue;
        lastObject = i;
        try {
            platform::CheckReplaceable(file.path.toStdU16String());
        } catch (const platform::Error& error) {
            unwritable << Q(error.message());
        }
        keptBytes += file.document.AllocatedBytes();
        if (keptBytes > kKeptDocumentBytes)
            file.document = json::TJSONDocument();
    }
    if (!unwritable.isEmpty()) {
        dialogs().ShowMessage(
            QStringLiteral("%1 of the profile cannot be written, so nothing was changed:\r\n\r\n%2")
                .arg(Count(unwritable.size(), QStringLiteral("file"), QStringLiteral("files")),
                     ListedWithMore(unwritable).replace(QStringLiteral("]\r\n"), QStringLiteral("]\r\n\r\n"))));
        return;
    }
    // The application may have been started while the questions were open.
    if (StreamDeckIsRunning()) {
        dialogs().ShowMessage(kStreamDeckRunning);
        return;
    }

    if (Cleaned(profileFolder) != folders.profileFolder)
        Logme(QStringLiteral("The profile folder ") + profileFolder +
              QStringLiteral(" is a link; the backup and the "
                             "replacement work on ") +
              QDir::toNativeSeparators(folders.profileFolder));
    const std::optional<QString> backupFolder = makeBackup();
    if (!backupFolder)
        return;
    for (RunFile& file : run)
        file.backupPath = QDir::toNativeSeparators(*backupFolder + Cleaned(file.path).mid(cleanedProfileText.size()));

    Logme(QStringLiteral(" "));
    Logme(QStringLiteral("Now replacing all occurences of the JSON pair \"collection\":\"") + currentName +
          QStringLiteral("\" with \"collection\":\"") + newName);
    const int selectedIndex = ComboBoxProfiles_new->ItemIndex();

    FileVersions versions;
    for (qsizetype i = 0; i < files.size(); ++i) {
        RunFile& file = run[static_cast<std::size_t>(i)];
        Logme(QStringLiteral("Processing ") + file.path);
        ProcessPendingEvents();
        if (!file.isJSON)
            continue;
        try {
            if (!file.document) {
                platform::FileVersion reread;
                file.document = LoadObjectFile(file.path, reread);
                if (!file.document || reread != versions.Expected(file))
                    throw platform::FileChangedError(u"The file \"" + file.path.toStdU16String() +
                                                     u"\" was changed by another program after it was read" +
                                                     platform::PathSuffix(file.path.toStdU16String()));
            }
            versions.Written(file, ReplaceCollectionValueInJSONFile(file.path, file.document, currentName, newName,
                                                                    i == lastObject, versions.Expected(file)));
            file.rewritten = true;
            file.document = json::TJSONDocument();
        } catch (const std::exception& error) {
            PutBackAfterFailure(*this, run, versions, i, error, currentName, newName, *backupFolder);
            return;
        }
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

platform::FileVersion TForm1::ReplaceCollectionValueInJSONFile(const QString& AFileName, json::TJSONDocument& ADocument,
                                                               const QString& OldCollection,
                                                               const QString& NewCollection, bool AShowViews,
                                                               const platform::FileVersion& ALoaded) {
    json::TJSONObject* object = json::RequireObject(ADocument);
    if (AShowViews)
        Memo1->setPlainText(Q(json::Format(*object, 4)));
    ReplaceJSONPairWith(ADocument, object, QStringLiteral("collection"), OldCollection, NewCollection);
    if (AShowViews)
        Memo2->setPlainText(Q(json::Format(*object, 4)));
    const std::u16string path = AFileName.toStdU16String();
    platform::CheckPath(path, false);
    return platform::WriteWholeFile(path, json::ToUtf8(*object), &ALoaded);
}

void TForm1::ReplaceJSONPairWith(json::TJSONDocument& ADocument, json::TJSONValue* AJSONValue, const QString& AName,
                                 const QString& OldValue, const QString& NewValue) {
    if (AJSONValue)
        PairWalk(*this, ADocument, View(AName), View(OldValue), View(NewValue)).Walk(AJSONValue);
}
