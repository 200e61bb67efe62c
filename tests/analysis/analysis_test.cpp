// The analysis as the user runs it: the real window on real folders, driven by its analyse button,
// checked through its lists, its log and the messages it shows.

#include "form_under_test.h"
#include "tests/data/real_profiles.h"
#include "ui/form1.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>
#include <memory>

namespace {

// Exercises the analysis end to end through the window, with no call into its search or listing
// code. A test writes JSON files into a temporary profile folder, opens a window on that folder,
// triggers the analysis and compares the resulting file list, found values, scene collection names
// and log lines with texts built by small helpers. A run's log is cut out by counting the lines
// present before it. Since the order in which files are listed is mostly left open, checks either
// sort both sides or take the order from the file list itself. The shared fixtures are checked
// against a second, separately written search.
QString CountLine(qsizetype n) {
    // Only exactly 1 takes the singular, so 0 gives "0 occurences of". The text is compared with
    // whole log lines, so a change of wording has to be made here and in the program together.
    return QString::number(n) + (n == 1 ? QStringLiteral(" occurence of \"collection\" found")
                                        : QStringLiteral(" occurences of \"collection\" found"));
}

// The closing line of a completed run. It has a single form for all counts, so one hit still reads
// "1 total occurences". A run stopped by a read error does not log it.
QString TotalLine(qsizetype n) {
    return QString::number(n) + QStringLiteral(" total occurences of of \"collection\" found");
}

// The line verbose logging writes for a pair it meets, whether or not the name matches: name "a"
// with value "1" gives four spaces and then "a":"1". Pairs holding an object or array are expected
// with an empty value.
QString VerbosePair(const QString& name, const QString& value) {
    return QStringLiteral("    \"") + name + QStringLiteral("\":\"") + value + QStringLiteral("\"");
}

QString FoundLine(const QString& value) {
    return QStringLiteral("----- >Found value: ") + value;
}

QStringList Items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

// Takes the list by value, so the caller's own order survives. Used on both sides of a comparison
// where order is not part of what is being checked.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// Goes through the JSON writer instead of joining strings, so quotes or backslashes in the value
// are escaped. "Main" gives {"collection":"Main"}.
QByteArray CollectionPair(const QString& value) {
    return QJsonDocument(QJsonObject{{QStringLiteral("collection"), value}}).toJson(QJsonDocument::Compact);
}

// A fresh profiles folder with one profile, "Profile", whose folder is `top` (with its delimiter);
// the relative paths it takes are below that folder.
struct ProfileFolder {
    // Must stay the first member: root and top are initialised from it, and members are
    // initialised in the order they are declared.
    ProfileTree tree;
    // Paths as the program's listing writes them: with the system's own delimiter.
    QString root = tree.Path();
    QString top = tree.Path(QStringLiteral("P.sdProfile")) + QDir::separator();

    // The manifest written here holds a Name pair and no collection, so it adds one file to the
    // list but nothing to the found values. Tests that count files have to allow for it.
    ProfileFolder() { tree.Profile(QStringLiteral("P.sdProfile"), R"({"Name":"Profile"})"); }
    void Write(const QString& relative, const QByteArray& bytes) const {
        tree.Write(QStringLiteral("P.sdProfile/") + relative, bytes);
    }
    QString Path(const QString& relative) const { return tree.Path(QStringLiteral("P.sdProfile/") + relative); }
    QString Manifest() const { return Path(QStringLiteral("manifest.json")); }
};

// The real window with scripted dialogs, its profiles discovered in `profilesFolder`.
struct Window {
    // Declared before dialogs and form, which are pointers taken out of it and so are valid only
    // as long as this member lives.
    FormUnderTest under;
    TestDialogs* dialogs = under.dialogs;
    TForm1* form = under.form.get();

    // The folder has to be entered before the refresh, which is what reads it. The logging box is
    // clicked only when its state differs from the one wanted, because a click toggles it.
    // Whatever the refresh itself logs does not matter, since Analyse cuts off earlier lines.
    explicit Window(const QString& profilesFolder, bool logging = true) {
        form->Edit1->setText(profilesFolder);
        form->RefreshClick();
        if (form->CheckBox2->isChecked() != logging) {
            form->CheckBox2->click();
        }
    }

    // The log's messages, without their time prefixes.
    QStringList Log() const {
        // One to seven digits, exactly eight spaces, then the message. A message that is a single
        // space, as logged between files, is therefore kept as " ".
        static const QRegularExpression line(QStringLiteral("^[0-9]{1,7} {8}(.*)$"));
        QStringList out;
        const QString text = form->Logmemo->toPlainText();
        // Splitting an empty text would give one empty entry, which would be reported as a line
        // although nothing was logged.
        if (text.isEmpty()) {
            return out;
        }
        for (const QString& l : text.split(QLatin1Char('\n'))) {
            const auto m = line.match(l);
            // A line without the expected prefix is kept and marked instead of dropped, so it
            // makes the comparison fail and shows up in the failure output.
            out << (m.hasMatch() ? m.captured(1) : QStringLiteral("<not a log line> ") + l);
        }
        return out;
    }

    // Clicks "Analyze profile" and gives what that click logged.
    QStringList Analyse() {
        const qsizetype before = Log().size();
        under.Analyse();
        return Log().mid(before);
    }
};

// The values of the pairs whose name holds "collection", found without Quorvel's own code; matched
// values are not searched further. Pairs whose name holds it in any letter case are counted too.
void SearchIndependently(const QJsonValue& value, QStringList& found, int& anyCase) {
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray()) {
            SearchIndependently(item, found, anyCase);
        }
        return;
    }
    if (!value.isObject()) {
        return;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Counted before the matching rule is applied, so a name such as "MyCollection" raises
        // anyCase although its value is not taken.
        if (it.key().contains(QStringLiteral("collection"), Qt::CaseInsensitive)) {
            ++anyCase;
        }
        const QString key = it.key().toLower();
        const bool sceneCollectionKey =
            key == u"collection" || key == u"scenecollection" || key == u"scenecollectionname";
        // Two ways to match: the name contains "collection" in lower case, or the whole name
        // equals one of the three known keys in any letter case. "my_collection" passes by the
        // first and "SCENECOLLECTIONNAME" by the second. "SceneCollections" passes by neither, so
        // its value is searched as an ordinary one.
        if (!it.key().contains(QStringLiteral("collection")) && !sceneCollectionKey) {
            SearchIndependently(it.value(), found, anyCase);
            continue;
        }
        const QJsonValue v = it.value();
        if (v.isString()) {
            found << v.toString();
        } else if (v.isBool()) {
            found << (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        } else if (v.isNull()) {
            found << QStringLiteral("null");
        } else if (v.isDouble()) {
            found << QString::number(v.toDouble());
        } else {
            // An object or array under a matching name counts as one hit with an empty value, and
            // is not entered.
            found << QString();
        }
    }
}

} // namespace

// Qt Test runs initTestCase first and then the private slots as tests, pairing a slot with the
// _data slot of the same name. The tests build their own folders and windows, so the display name
// is the only state set up for all of them.
class AnalysisTest : public QObject {
    Q_OBJECT

private slots:
    // The title start-up gives the application. Start-up itself is not run: it looks for the Stream
    // Deck application among the running processes, which other tests on this machine may imitate.
    void initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvel - V 0.2")); }
    void valuesFoundInOneFile_data();
    void valuesFoundInOneFile();
    void logsEveryStep_data();
    void logsEveryStep();
    void namesListedWithoutRepeats_data();
    void namesListedWithoutRepeats();
    void listsFilesDownToFourLevels();
    void readErrorEndsTheAnalysis_data();
    void readErrorEndsTheAnalysis();
    void noProfileSelected();
    void scanSurvivesChangesWhileEventsArePumped();
    void realProfiles_data();
    void realProfiles();
};

// Each row is the content of one file and the values it must yield, in the order found. The
// manifest beside it yields nothing, so the row's list is also the whole result of the run.
void AnalysisTest::valuesFoundInOneFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("collection") << QByteArray(R"({"collection":"Main"})") << QStringList{"Main"};
    QTest::newRow("collections") << QByteArray(R"({"collections":"A"})") << QStringList{"A"};
    QTest::newRow("collectionName") << QByteArray(R"({"collectionName":"B"})") << QStringList{"B"};
    QTest::newRow("my_collection") << QByteArray(R"({"my_collection":"C"})") << QStringList{"C"};
    QTest::newRow("Collection, other case") << QByteArray(R"({"Collection":"D"})") << QStringList{"D"};
    QTest::newRow("sceneCollection") << QByteArray(R"({"sceneCollection":"E"})") << QStringList{"E"};
    QTest::newRow("SCENECOLLECTIONNAME") << QByteArray(R"({"SCENECOLLECTIONNAME":"F"})") << QStringList{"F"};
    // A capital C inside a longer name is not enough: neither name contains "collection" in lower
    // case, and neither equals one of the keys accepted in any letter case.
    QTest::newRow("other names with Collection")
        << QByteArray(R"({"MyCollection":"G","SceneCollections":"H"})") << QStringList{};
    QTest::newRow("number") << QByteArray(R"({"collection":3})") << QStringList{"3"};
    // The value is the number's own text from the file. Going through a double would lose the
    // trailing zero and the exponent and give -1500.
    QTest::newRow("number as written") << QByteArray(R"({"collection":-1.50E+03})") << QStringList{"-1.50E+03"};
    QTest::newRow("empty string") << QByteArray(R"({"collection":""})") << QStringList{""};
    QTest::newRow("true") << QByteArray(R"({"collection":true})") << QStringList{"true"};
    QTest::newRow("false") << QByteArray(R"({"collection":false})") << QStringList{"false"};
    QTest::newRow("null") << QByteArray(R"({"collection":null})") << QStringList{"null"};
    QTest::newRow("object value, not searched")
        << QByteArray(R"({"collection":{"collection":"inner"}})") << QStringList{""};
    QTest::newRow("array value, not searched")
        << QByteArray(R"({"collection":[{"collection":"inner"},"x"]})") << QStringList{""};
    QTest::newRow("top-level array")
        << QByteArray(R"([{"collection":"A"},[{"x":{"collection":"B"}}],"collection",{"Collections":"C"}])")
        << QStringList{"A", "B"};
    // A nested object is finished before the pair that follows it, which is why "1" comes before
    // "2". Sorting pairs by name would put "b" before "collection" and give 1, 3, 4, 2.
    QTest::newRow("depth first in document order")
        << QByteArray(R"({"a":{"collection":"1"},"collection":"2","b":[{"c":{"collection":"3"}},{"collection":"4"}]})")
        << QStringList{"1", "2", "3", "4"};
    // Both pairs count. A reader that stores objects as maps would keep just one of them.
    QTest::newRow("repeated pair names") << QByteArray(R"({"collection":"A","collection":"A"})")
                                         << QStringList{"A", "A"};
    QTest::newRow("escapes resolved") << QByteArray(R"({"coll\u0065ction":"caf\u00e9 \"x\" \/"})")
                                      << QStringList{QString::fromUtf8("café \"x\" /")};
    // The trailing comma makes the whole file invalid, so even the complete pair before it yields
    // nothing. This is no read error: the run goes on to its total and shows no message.
    QTest::newRow("not valid JSON") << QByteArray(R"({"collection":"A",})") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("top-level string") << QByteArray(R"("collection")") << QStringList{};
    // The encoder does not write a byte order mark by default, so the two bytes FF FE are put in
    // front by hand.
    QTest::newRow("UTF-16 with its mark")
        << (QByteArray("\xFF\xFE", 2) +
            QByteArray(
                QStringEncoder(QStringConverter::Utf16LE).encode(QString::fromUtf8(R"({"collection":"Ärger"})"))))
        << QStringList{QString::fromUtf8("Ärger")};
}

void AnalysisTest::valuesFoundInOneFile() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    ProfileFolder profile;
    profile.Write(QStringLiteral("page.json"), content);
    Window w(profile.root);
    // Stands in for a name chosen before the run, so that the check for an empty field below shows
    // that the analysis clears it.
    w.form->CurrentSceneCollection->setText(QStringLiteral("picked earlier"));

    const QStringList log = w.Analyse();

    QCOMPARE(Sorted(Items(w.form->ListBox2)), Sorted({profile.Manifest(), profile.Path(QStringLiteral("page.json"))}));
    QCOMPARE(Items(w.form->ListBox3), expected);
    // The log numbers a file by its row in the list, and that row depends on the listing order, so
    // it is looked up instead of assumed.
    const int index = static_cast<int>(Items(w.form->ListBox2).indexOf(profile.Path(QStringLiteral("page.json"))));
    const qsizetype at =
        log.indexOf(QStringLiteral("Now checking %1 %2").arg(index).arg(profile.Path(QStringLiteral("page.json"))));
    QVERIFY(at >= 0);
    // The count is expected right after the "Now checking" line, which holds only while verbose
    // logging is off, since pair lines would come in between. Past the end of the log, value()
    // gives an empty string, so a missing line fails the comparison instead of stopping the
    // program.
    QCOMPARE(log.value(at + 1), CountLine(expected.size()));
    QCOMPARE(log.last(), TotalLine(expected.size()));
    QVERIFY(w.form->CurrentSceneCollection->text().isEmpty());
    QCOMPARE(w.dialogs->messages(), QStringList{});
}

void AnalysisTest::logsEveryStep_data() {
    QTest::addColumn<bool>("logging");
    QTest::addColumn<bool>("verbose");
    QTest::newRow("logging") << true << false;
    QTest::newRow("verbose logging") << true << true;
    QTest::newRow("verbose without logging") << false << true;
}

void AnalysisTest::logsEveryStep() {
    QFETCH(bool, logging);
    QFETCH(bool, verbose);

    // Per file: the verbose pair lines of its search, its count, the values it yields.
    struct Expected {
        QStringList pairs;
        QStringList values;
    };
    ProfileFolder profile;
    QMap<QString, Expected> files;
    // Keyed by the path as it appears in the file list, so the expected log can be put together in
    // whatever order the files were listed.
    files[profile.Manifest()] = {{VerbosePair("Name", "Profile")}, {}};
    profile.Write("a/one.json", R"({"collection":"Z"})");
    files[profile.Path("a/one.json")] = {{VerbosePair("collection", "Z")}, {"Z"}};
    profile.Write("two.json", R"({"a":"1","collection":"X","b":{"collection":"Y","n":[1,{"m":null}]}})");
    // Pairs are logged as they are met, a parent before its children. The bare 1 in the array is
    // no pair and gets no line, while "m" inside the object after it does.
    files[profile.Path("two.json")] = {{VerbosePair("a", "1"), VerbosePair("collection", "X"), VerbosePair("b", ""),
                                        VerbosePair("collection", "Y"), VerbosePair("n", ""), VerbosePair("m", "null")},
                                       {"X", "Y"}};
    // Cut off after the colon, so the file does not parse: it logs no pairs, not even in verbose
    // mode, and a count of 0.
    profile.Write("three.json", R"({"collection":)");
    files[profile.Path("three.json")] = {{}, {}};

    Window w(profile.root, logging);
    w.form->CheckBox1->setChecked(verbose);
    // Overwrites the title so that the check after the run proves the analysis sets it to the
    // application's display name.
    w.form->setWindowTitle(QStringLiteral("Form1"));

    const QStringList log = w.Analyse();

    QCOMPARE(w.form->windowTitle(), QStringLiteral("Quorvel - V 0.2"));
    const QStringList listed = Items(w.form->ListBox2);
    // Has to pass before the loop below, because operator[] on the map would silently add an empty
    // entry for an unknown path.
    QCOMPARE(Sorted(listed), Sorted(files.keys()));
    QStringList expectedLog{" ", "Profile \"Profile\" selected", "File name  is " + profile.Manifest(),
                            "Top folder is " + profile.top};
    QStringList expectedFound;
    for (int i = 0; i < listed.size(); ++i) {
        // The order within a file is a blank message, the file's line, its pairs, its count, and
        // then its found values. Pairs and found values appear only in verbose mode.
        const Expected& file = files[listed[i]];
        expectedLog << " " << QStringLiteral("Now checking %1 %2").arg(i).arg(listed[i]);
        if (verbose) {
            expectedLog << file.pairs;
        }
        expectedLog << CountLine(file.values.size());
        for (const QString& value : file.values) {
            if (verbose) {
                expectedLog << FoundLine(value);
            }
        }
        expectedFound << file.values;
    }
    expectedLog << " " << TotalLine(3);

    // Without logging, the verbose box alone must produce no line at all. The two lists checked
    // next are filled in either case.
    QCOMPARE(log, logging ? expectedLog : QStringList{});
    QCOMPARE(Items(w.form->ListBox3), expectedFound);
    // X, Y and Z are all different, so the list of names equals the list of values here. Repeats
    // are covered by a test of their own.
    QCOMPARE(Items(w.form->ListBoxSceneCollections), expectedFound);
}

void AnalysisTest::namesListedWithoutRepeats_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("letter case of a to z") << QStringList{"Main", "main", "MAIN", "Main"} << QStringList{"Main"};
    QTest::newRow("first spelling kept") << QStringList{"mAIN", "Main", "main"} << QStringList{"mAIN"};
    QTest::newRow("order first met") << QStringList{"b", "A", "B", "a", "c"} << QStringList{"b", "A", "c"};
    // Letters a to z fold and others do not. "ÄRGER" falls together with "Ärger", as both start
    // with the same Ä, but "ärger" starts with another character and stays.
    QTest::newRow("only a to z fold") << QStringList{QString::fromUtf8("Ärger"), QString::fromUtf8("ärger"),
                                                     QString::fromUtf8("ÄRGER")}
                                      << QStringList{QString::fromUtf8("Ärger"), QString::fromUtf8("ärger")};
    // "i" is dropped as a repeat of "I", while the dotless ı is kept as a name of its own, and ß
    // is not taken as equal to SS.
    QTest::newRow("no locale rules") << QStringList{"I", QString::fromUtf8("ı"), "i", QString::fromUtf8("straße"),
                                                    "STRASSE"}
                                     << QStringList{"I", QString::fromUtf8("ı"), QString::fromUtf8("straße"),
                                                    "STRASSE"};
    QTest::newRow("empty values") << QStringList{"", "x", ""} << QStringList{"", "x"};
    QTest::newRow("same letters, other length")
        << QStringList{"Main", "Main ", "Mai"} << QStringList{"Main", "Main ", "Mai"};
}

void AnalysisTest::namesListedWithoutRepeats() {
    QFETCH(QStringList, values);
    QFETCH(QStringList, names);

    ProfileFolder profile;
    QJsonArray actions;
    for (const QString& value : values) {
        // The values go into an array because it keeps their order and allows repeats, which pairs
        // of one object would not.
        actions.append(QJsonObject{{"Settings", QJsonObject{{"collection", value}}}});
    }
    profile.Write("page.json", QJsonDocument(QJsonObject{{"Actions", actions}}).toJson());
    Window w(profile.root);

    const QStringList log = w.Analyse();

    QCOMPARE(Items(w.form->ListBox3), values);
    QCOMPARE(log.last(), TotalLine(values.size()));
    QCOMPARE(Items(w.form->ListBoxSceneCollections), names);
}

void AnalysisTest::listsFilesDownToFourLevels() {
    ProfileFolder profile;
    // The index of an entry is the number of folders between the profile folder and the file, so
    // the last one lies one level too deep to be listed.
    const QStringList levels{"level0.json",       "1/level1.json",       "1/2/level2.json",
                             "1/2/3/level3.json", "1/2/3/4/level4.json", "1/2/3/4/5/level5.json"};
    for (int i = 0; i < levels.size(); ++i) {
        profile.Write(levels[i], CollectionPair(QStringLiteral("L%1").arg(i)));
    }
    // This file and the backup hold a valid pair, so if either were read, its value would show up
    // among the found ones.
    profile.Write("notes.txt", CollectionPair("text file"));
    profile.Write("1/level1.json.bak", CollectionPair("backup file"));
    Window w(profile.root);

    w.Analyse();

    QStringList expectedFiles{profile.Manifest()};
    for (int i = 0; i <= 4; ++i) {
        expectedFiles << profile.Path(levels[i]);
    }
    const QStringList listed = Items(w.form->ListBox2);
    QCOMPARE(Sorted(listed), Sorted(expectedFiles));
    QCOMPARE(Sorted(Items(w.form->ListBox3)), (QStringList{"L0", "L1", "L2", "L3", "L4"}));
    // A folder's own files come after everything in its subfolders.
    QCOMPARE(Sorted(listed.mid(listed.size() - 2)), Sorted({profile.Manifest(), profile.Path("level0.json")}));
    // Six files are listed, the top folder's own two at rows 4 and 5. 1/level1.json must be at row
    // 3, directly before them and after everything from the folders below it.
    QCOMPARE(listed.indexOf(profile.Path(levels[1])), listed.size() - 3);
}

void AnalysisTest::readErrorEndsTheAnalysis_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QByteArray>("bytes"); // none: a folder
    QTest::addColumn<QString>("message");  // %1: the path that failed

    QTest::newRow("folder named like a JSON file")
        << "x.json/" << QByteArray() << "The specified file was not found\r\n[%1]";
    QTest::newRow("bytes that are not UTF-8")
        << "sub/bad.json" << QByteArray("{\"collection\":\"\xE9\"}")
        << "No mapping for the Unicode character exists in the target multi-byte code page";
}

void AnalysisTest::readErrorEndsTheAnalysis() {
    QFETCH(QString, failing);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    ProfileFolder profile;
    const QStringList good{"a/one.json", "b/two.json", "three.json"};
    for (int i = 0; i < good.size(); ++i) {
        profile.Write(good[i], CollectionPair(QStringLiteral("Old%1").arg(i)));
    }
    Window w(profile.root);
    w.Analyse();
    const QStringList namesBefore = Items(w.form->ListBoxSceneCollections);
    QCOMPARE(Sorted(namesBefore), (QStringList{"Old0", "Old1", "Old2"}));
    // Picks a name so that the field is filled before the failing run, which must empty it even
    // though it does not finish.
    w.under.ClickName(w.form->ListBoxSceneCollections->item(0));
    QCOMPARE(w.form->CurrentSceneCollection->text(), namesBefore.first());

    // New values, so that a list rebuilt from the failed run would differ from the one before it.
    QMap<QString, QString> newValues;
    for (int i = 0; i < good.size(); ++i) {
        newValues[profile.Path(good[i])] = QStringLiteral("New%1").arg(i);
        profile.Write(good[i], CollectionPair(newValues[profile.Path(good[i])]));
    }
    const QString failingPath = profile.Path(failing);
    // A null byte array marks the row whose fault is a folder. An empty but non-null array would
    // be written as an empty file instead.
    if (bytes.isNull()) {
        QVERIFY(QDir().mkpath(failingPath));
    } else {
        profile.Write(failing, bytes);
    }

    const QStringList log = w.Analyse();

    // replace() is used instead of arg() because one of the messages has no %1, and arg() would
    // warn about the missing place marker.
    QCOMPARE(w.dialogs->messages(), QStringList{QString(message).replace(QStringLiteral("%1"), failingPath)});
    const QStringList listed = Items(w.form->ListBox2);
    // The three good files, the manifest and the failing entry: five rows. The list is complete
    // although the run stopped, so listing is finished before reading starts.
    QCOMPARE(listed.size(), good.size() + 2);
    const qsizetype failedAt = listed.indexOf(failingPath);
    QVERIFY(failedAt >= 0);
    // The failing file's own line is the last one, with neither a count nor a total after it.
    QCOMPARE(log.last(), QStringLiteral("Now checking %1 %2").arg(failedAt).arg(failingPath));
    QStringList foundBefore;
    for (qsizetype i = 0; i < failedAt; ++i) {
        if (newValues.contains(listed[i])) {
            foundBefore << newValues[listed[i]];
        }
    }
    // Values from files read before the failure stay in the list. The names list, in contrast,
    // still shows the earlier run's names, because it is not rebuilt when a run fails.
    QCOMPARE(Items(w.form->ListBox3), foundBefore);
    QCOMPARE(Items(w.form->ListBoxSceneCollections), namesBefore);
    QVERIFY(w.form->CurrentSceneCollection->text().isEmpty());

    // The window stays usable: with the fault gone the next analysis runs to its end.
    QVERIFY(!w.form->Busy());
    QVERIFY(w.form->Button4->isEnabled());
    if (bytes.isNull()) {
        QVERIFY(QDir(failingPath).removeRecursively());
    } else {
        QVERIFY(QFile::remove(failingPath));
    }
    QCOMPARE(w.Analyse().last(), TotalLine(3));
    QCOMPARE(Sorted(Items(w.form->ListBoxSceneCollections)), (QStringList{"New0", "New1", "New2"}));
    // Still the single message from the failed run, so the repeated analysis showed none.
    QCOMPARE(w.dialogs->messages().size(), 1);
}

void AnalysisTest::noProfileSelected() {
    ProfileFolder profile;
    profile.Write("page.json", CollectionPair("Main"));
    ProfileTree empty;
    Window w(profile.root);
    w.Analyse();
    const QStringList files = Items(w.form->ListBox2);
    QCOMPARE(Items(w.form->ListBox3), QStringList{"Main"});

    w.form->Edit1->setText(empty.Path());
    w.form->RefreshClick();
    // Precondition of the test: refreshing on a folder without profiles leaves nothing selected.
    QCOMPARE(w.form->ComboBoxProfiles_new->ItemIndex(), -1);

    const QStringList log = w.Analyse();

    QCOMPARE(w.dialogs->messages(), QStringList{"Select a profile first."});
    QCOMPARE(log, QStringList{});
    // A refused analysis leaves the results of the earlier run in place and logs nothing. Clearing
    // the lists before checking the selection would break this.
    QCOMPARE(Items(w.form->ListBox2), files);
    QCOMPARE(Items(w.form->ListBox3), QStringList{"Main"});
    QVERIFY(!w.form->Busy());
}

void AnalysisTest::scanSurvivesChangesWhileEventsArePumped() {
    ProfileFolder profile;
    profile.Write("a.json", CollectionPair("One"));
    profile.Write("b.json", CollectionPair("Two"));
    profile.Write("c/d.json", CollectionPair("Three"));
    Window w(profile.root);

    // While the first file is being checked, something empties the file list and asks for another analysis.
    bool interfered = false;
    QObject::connect(w.form->Logmemo, &QPlainTextEdit::textChanged, w.form, [&] {
        if (interfered || !w.form->Logmemo->document()->lastBlock().text().contains(" Now checking 0 ")) {
            return;
        }
        // Set before the list is touched, because the calls below may change the log and so enter
        // this handler again.
        interfered = true;
        w.form->ListBox2->clear();
        w.form->Button4Click();
    });

    const QStringList log = w.Analyse();

    QVERIFY(interfered);
    // One "Top folder" line shows that the request made during the run started no second one. Four
    // files checked, the manifest included, show that the run does not depend on the list that was
    // emptied at its first file.
    QCOMPARE(log.filter(QRegularExpression("^Top folder is ")).size(), 1);
    QCOMPARE(log.filter(QRegularExpression("^Now checking ")).size(), 4);
    QCOMPARE(log.last(), TotalLine(3));
    QCOMPARE(Sorted(Items(w.form->ListBox3)), (QStringList{"One", "Three", "Two"}));
    QVERIFY(w.dialogs->messages().isEmpty());
}

void AnalysisTest::realProfiles_data() {
    QUORVEL_QTEST_REQUIRE_REAL_PROFILES();
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("jsonFiles");
    QTest::addColumn<int>("anyCasePairs"); // pairs whose name holds "collection" in some letter case

    QTest::newRow("foliue-obs-export-v2") << "foliue-obs-export-v2" << 9 << 0;
    QTest::newRow("gingerpauls-streamlabs-legacy") << "gingerpauls-streamlabs-legacy" << 4 << 5;
    QTest::newRow("gingerpauls-streamlabs-v2") << "gingerpauls-streamlabs-v2" << 4 << 5;
    QTest::newRow("joshmedeski-obs-v2") << "joshmedeski-obs-v2" << 3 << 0;
}

void AnalysisTest::realProfiles() {
    QFETCH(QString, folder);
    QFETCH(int, jsonFiles);
    QFETCH(int, anyCasePairs);

    // The macro has to be a string literal, since it is joined with the path at compile time.
    const QString root = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/real-profiles/") + folder;
    QVERIFY(QFileInfo(root).isDir());
    Window w(root);
    QCOMPARE(w.form->ComboBoxProfiles_new->Count(), 1);
    const QString manifest = w.form->ComboBoxProfiles_new->Entry(0).Detail;
    // Cuts after the last delimiter and keeps it, so "/r/P.sdProfile/manifest.json" gives
    // "/r/P.sdProfile/" and a relative path can be appended directly.
    const QString top = manifest.left(manifest.lastIndexOf(QDir::separator()) + 1);

    const QStringList log = w.Analyse();
    QVERIFY(w.dialogs->messages().isEmpty());

    // The files, listed without Quorvel's own listing: *.json down to four folder levels below the top.
    const QDir topDir(top);
    QStringList expectedFiles;
    QDirIterator it(top, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = topDir.relativeFilePath(it.next());
        // Slashes in the relative path count the folders above the file: "1/2/3/4/a.json" has four
        // and is kept, and one more level is left out.
        if (relative.count(QLatin1Char('/')) <= 4) {
            expectedFiles << top + QDir::toNativeSeparators(relative);
        }
    }
    // Checks the fixture itself first, so a file added or lost there is not mistaken for an error
    // in the listing.
    QCOMPARE(expectedFiles.size(), jsonFiles);
    const QStringList listed = Items(w.form->ListBox2);
    QCOMPARE(Sorted(listed), Sorted(expectedFiles));

    QStringList expectedFound;
    int anyCase = 0;
    for (int i = 0; i < listed.size(); ++i) {
        QFile file(listed[i]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QStringList found;
        SearchIndependently(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), found,
                            anyCase);
        const qsizetype at = log.indexOf(QStringLiteral("Now checking %1 %2").arg(i).arg(listed[i]));
        QVERIFY(at >= 0);
        QCOMPARE(log.value(at + 1), CountLine(found.size()));
        expectedFound << found;
    }
    // Summed over all files of the profile. It shows that fixtures expected to hold such names
    // still do, so that a result without matches is not simply due to changed data.
    QCOMPARE(anyCase, anyCasePairs);
    // Sorted, because the independent search meets pairs in order of name while the program
    // follows the document.
    QCOMPARE(Sorted(Items(w.form->ListBox3)), Sorted(expectedFound));
    QCOMPARE(log.last(), TotalLine(expectedFound.size()));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(AnalysisTest)
#include "analysis_test.moc"
