// How often the workflows let the window's events run, counted through the real window: once per
// file and twice per match in an analysis, once per file and once per object pair in a
// replacement's rewrite, and after every log line while logging is on.

#include "core/event_pump.h"
#include "form_under_test.h"
#include "ui/form1.h"
#include "user_home.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

using Files = ProfileTree::Files; // paths below the profile's folder

int LogLineCount(const TForm1& form) {
    return form.Logmemo->toPlainText().isEmpty() ? 0 : form.Logmemo->document()->blockCount();
}

// Notes, at every pump, how many lines the log view held.
class CountingPump : public EventPump {
public:
    const TForm1* form = nullptr;
    std::vector<int> linesAtPump;

    void ProcessEvents() override {
        linesAtPump.push_back(form ? LogLineCount(*form) : 0);
        QCoreApplication::processEvents();
    }
};

// The real window on one profile "P" in a fresh profile folder, with a counting pump.
class Window {
public:
    explicit Window(const Files& files) {
        profiles_ = tree_.Path("ProfilesV2");
        for (const auto& [path, content] : files) {
            tree_.Write("ProfilesV2/P.sdProfile/" + path, content);
        }
        auto pump = std::make_unique<CountingPump>();
        pump_ = pump.get();
        under_ = std::make_unique<FormUnderTest>(std::move(pump));
        dialogs_ = under_->dialogs;
        pump_->form = under_->form.get();
    }

    TForm1& form() { return *under_->form; }
    FormUnderTest& under() { return *under_; }
    TestDialogs& dialogs() { return *dialogs_; }
    std::vector<int>& linesAtPump() { return pump_->linesAtPump; }

    void Analyse() {
        under_->RefreshFrom(profiles_);
        QCOMPARE(under_->form->ComboBoxProfiles_new->Count(), 1);
        under_->Analyse();
    }

private:
    TestUserHome home_; // OBS Studio's scene collections looked for in a home of the test's own
    ProfileTree tree_;
    QString profiles_;
    TestDialogs* dialogs_ = nullptr;
    CountingPump* pump_ = nullptr;
    std::unique_ptr<FormUnderTest> under_;
};

// Every line from `first` to `last` (counted from 1) was followed by a pump that saw it as the last.
void VerifyPumpAfterEachLine(const std::vector<int>& linesAtPump, int first, int last) {
    for (int line = first; line <= last; ++line) {
        QVERIFY2(std::count(linesAtPump.begin(), linesAtPump.end(), line) >= 1,
                 qPrintable(QStringLiteral("no pump after log line %1").arg(line)));
    }
}

enum class Logging { Off, On, Verbose };

void AddLoggingColumnRows(const char* name, const Files& files, int fileCount, int perFilePairs) {
    for (const auto& [mode, label] : {std::pair{Logging::Off, "logging off"}, std::pair{Logging::On, "logging on"},
                                      std::pair{Logging::Verbose, "verbose logging"}}) {
        QTest::addRow("%s, %s", name, label) << files << fileCount << perFilePairs << int(mode);
    }
}

void SetLogging(TForm1& form, int mode) {
    form.CheckBox2->setChecked(mode != int(Logging::Off));
    form.CheckBox1->setChecked(mode == int(Logging::Verbose));
}

} // namespace

class PumpCountTest : public QObject {
    Q_OBJECT

private slots:
    void logmePumpsOnlyWhileLoggingIsOn();
    void analysisPumpsPerFileAndTwicePerMatch_data();
    void analysisPumpsPerFileAndTwicePerMatch();
    void rewritePumpsPerFileAndPerObjectPair_data();
    void rewritePumpsPerFileAndPerObjectPair();
};

void PumpCountTest::logmePumpsOnlyWhileLoggingIsOn() {
    Window window({});
    TForm1& form = window.form();
    form.CheckBox1->setChecked(true); // verbose alone logs nothing
    form.Logme("dropped");
    form.Logme("dropped too");
    QCOMPARE(int(window.linesAtPump().size()), 0);

    form.CheckBox2->setChecked(true);
    form.Logme("one");
    form.Logme("two");
    form.Logme("three");
    QCOMPARE(window.linesAtPump(), (std::vector<int>{1, 2, 3}));

    form.CheckBox2->setChecked(false);
    form.Logme("dropped again");
    QCOMPARE(int(window.linesAtPump().size()), 3);
}

void PumpCountTest::analysisPumpsPerFileAndTwicePerMatch_data() {
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("fileCount"); // the JSON files listed, the manifest included
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("logging");
    AddLoggingColumnRows("no match in three files",
                         {{"manifest.json", R"({"name":"P"})"}, {"a.json", R"({"x":1})"}, {"sub/b.json", "{}"}}, 3, 0);
    AddLoggingColumnRows("three matches in one file",
                         {{"manifest.json", R"({"name":"P"})"},
                          {"a.json", R"({"collection":"A","b":{"collections":"B"},"c":[{"my_collection":3}]})"}},
                         2, 3);
    AddLoggingColumnRows("no JSON, and a match inside a match",
                         {{"manifest.json", R"({"name":"P","collection":"M"})"},
                          {"bad.json", "not JSON"},
                          {"x/y/z/a.json", R"({"collection":{"collection":"hidden"}})"}},
                         3, 2);
}

void PumpCountTest::analysisPumpsPerFileAndTwicePerMatch() {
    QFETCH(Files, files);
    QFETCH(int, fileCount);
    QFETCH(int, matches);
    QFETCH(int, logging);

    Window window(files);
    SetLogging(window.form(), logging);
    const int linesBefore = LogLineCount(window.form());
    window.linesAtPump().clear();
    window.Analyse();
    const int linesAfter = LogLineCount(window.form());

    QCOMPARE(window.dialogs().messages(), QStringList());
    QCOMPARE(window.form().ListBox2->count(), fileCount);
    QCOMPARE(window.form().ListBox3->count(), matches);
    // Discovery pumps only through its log lines; the analysis once before it starts, then per file
    // and per match, and after each of its lines.
    const int loggedLines = linesAfter - linesBefore;
    QCOMPARE(loggedLines == 0, logging == int(Logging::Off));
    QCOMPARE(int(window.linesAtPump().size()), 1 + fileCount + 2 * matches + loggedLines);
    VerifyPumpAfterEachLine(window.linesAtPump(), linesBefore + 1, linesAfter);
}

void PumpCountTest::rewritePumpsPerFileAndPerObjectPair_data() {
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<int>("objectPairs"); // every pair of every object file that the rewrite walks
    QTest::addColumn<bool>("verbose");
    const struct {
        const char* name;
        Files files;
        int fileCount;
        int objectPairs;
    } rows[] = {
        {"files without pairs beside the one that holds the name",
         {{"manifest.json", R"({"Name":"P"})"},
          {"a.json", "{}"},
          {"b.json", "{}"},
          {"sub/c.json", R"({"collection":"Main"})"}},
         4,
         2},
        {"one file of many pairs",
         {{"manifest.json", R"({"Name":"P"})"}, {"a.json", R"({"a":{"collection":"Main","b":[{"c":1,"d":{"e":2}}]}})"}},
         2,
         7},
        {"no JSON pumps as a file",
         {{"manifest.json", R"({"Name":"P"})"}, {"bad.json", "not JSON"}, {"a.json", R"({"collection":"main"})"}},
         3,
         2},
        // The pairs inside a replaced value are not walked.
        {"a replaced value is not walked into",
         {{"manifest.json", R"({"Name":"P"})"}, {"a.json", R"({"collection":7,"collection":"Main","x":{"y":{}}})"}},
         2,
         5},
    };
    for (const auto& row : rows) {
        for (const bool verbose : {false, true}) {
            QTest::addRow("%s%s", row.name, verbose ? ", verbose" : "")
                << row.files << row.fileCount << row.objectPairs << verbose;
        }
    }
}

// The check stage pumps at a repaint's pace of its own; from "Now replacing ..." on, the rewrite
// pumps once per file, once per object pair, and after each log line (logging is on, so the
// rewrite can be told by its first line).
void PumpCountTest::rewritePumpsPerFileAndPerObjectPair() {
    QFETCH(Files, files);
    QFETCH(int, fileCount);
    QFETCH(int, objectPairs);
    QFETCH(bool, verbose);

    Window window(files);
    window.form().CheckBox2->setChecked(true);
    window.form().CheckBox1->setChecked(verbose);
    window.Analyse();
    QCOMPARE(window.form().ListBox2->count(), fileCount);
    window.under().PickCurrentName("Main");
    window.linesAtPump().clear();
    window.under().Replace("New");

    const QStringList log = window.form().Logmemo->toPlainText().split('\n');
    qsizetype heading = -1;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].contains("Now replacing all occurences of the JSON pair")) {
            heading = i;
        }
    }
    QVERIFY2(heading >= 0, "the rewrite never started");
    QVERIFY(log.filter("Replace was successful").size() == 1);
    QCOMPARE(window.form().NewSceneCollection->text(), QString());

    const int firstLine = int(heading) + 1; // counted from 1
    const int lastLine = int(log.size());
    const auto& pumps = window.linesAtPump();
    const int rewritePumps = int(std::count_if(pumps.begin(), pumps.end(), [&](int n) { return n >= firstLine; }));
    QCOMPARE(rewritePumps, (lastLine - firstLine + 1) + fileCount + objectPairs);
    VerifyPumpAfterEachLine(pumps, firstLine, lastLine);
}

QTEST_MAIN(PumpCountTest)
#include "pump_count_test.moc"
