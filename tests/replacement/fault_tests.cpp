// The window's part when Replace meets a fault in the middle of its run: it shows the command's
// message, keeps what the user typed and goes on. What the command does on every fault, link,
// permission and name is tested without a window: tests/commands/replace_faults_test.cpp.

#include "backups_folder.h"
#include "form_under_test.h"
#include "hooked_pump.h"
#include "obs_collection_file.h"
#include "test_dialogs.h"
#include "ui/form1.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

#include <map>
#include <memory>
#include <utility>

namespace {

// The spaces matter. A run writes JSON in compact form (see Rewritten), so a file that has been
// written differs from this constant in more than the name, and comparing bytes is enough to tell
// whether a file was touched.
const QByteArray kOriginal = R"({ "Actions" : { "0,0" : { "Settings" : { "collection" : "Main" } } } })";

using test_support::kBackupsFolderName;
using test_support::ReadBytes;
using test_support::TreeState;
using test_support::WriteBytes;

// The tree without one subtree.
std::map<QString, QByteArray> Without(std::map<QString, QByteArray> tree, const QString& prefix) {
    std::erase_if(tree, [&prefix](const auto& entry) { return entry.first.startsWith(prefix); });
    return tree;
}

// The compact form a run writes for kOriginal.
QByteArray Rewritten(const QString& name) {
    // The name goes in as it is, without JSON escaping, so this fits names free of quotes, slashes
    // and backslashes. The result must match the program's output byte for byte.
    return R"({"Actions":{"0,0":{"Settings":{"collection":")" + name.toUtf8() + R"("}}}})";
}

} // namespace

class FaultTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProfileTree> tree_;
    QString root_;
    std::unique_ptr<FormUnderTest> under_;
    TestDialogs* dialogs_ = nullptr;
    HookedPump* pump_ = nullptr;

    QString profiles() const { return root_ + "/ProfilesV2"; }
    TForm1& form() { return *under_->form; }

    void analyse() {
        under_->RefreshFrom(profiles());
        under_->Analyse("A");
        under_->PickCurrentName("Main");
    }

    // The files in the order of the window's list. faultDuringRun relies on this being the order
    // in which a run takes them, when it works out which files come before the target.
    QStringList listedFiles() const {
        QStringList files;
        for (int i = 0; i < under_->form->ListBox2->count(); ++i) {
            files << under_->form->ListBox2->item(i)->text();
        }
        return files;
    }

    // Clears the dialogs recorded so far, so that what a test reads afterwards belongs to this run
    // and not to the analysis or an earlier run.
    void replace(const QString& newName) {
        dialogs_->shown.clear();
        under_->Replace(newName);
    }

    // The lines keep whatever the log puts in front of its text, which is why the tests look for
    // the end of a line with a pattern instead of comparing whole lines.
    QStringList log() const { return under_->form->Logmemo->toPlainText().split('\n'); }

private slots:
    void init() {
        tree_ = std::make_unique<ProfileTree>();
        root_ = tree_->Path();
        qputenv("HOME", root_.toUtf8() + "/home");
        qputenv("XDG_CONFIG_HOME", root_.toUtf8() + "/home/.config");
        QVERIFY(WriteBytes(test_support::ObsCollectionFile("Show"), "{}"));
        auto pump = std::make_unique<HookedPump>();
        pump_ = pump.get();
        under_ = std::make_unique<FormUnderTest>(std::move(pump));
        under_->clock->now = QDateTime(QDate(2023, 4, 3), QTime(14, 5, 9));
        dialogs_ = under_->dialogs;
        pump_->form = under_->form.get();
        form().CheckBox2->click(); // logging on: the hook finds its moment by the log
        // Profile A with files in several folders, a second profile B.
        tree_->Profile("ProfilesV2/A.sdProfile", R"({"Name":"A","collection":"Main"})",
                       {{"Profiles/P1/a.json", kOriginal},
                        {"Profiles/P1/b.json", kOriginal},
                        {"Profiles/P2/Sub/c.json", kOriginal},
                        {"Profiles/P2/d.json", kOriginal},
                        {"e.json", kOriginal},
                        {"notes.txt", "not JSON"}});
        tree_->Profile("ProfilesV2/B.sdProfile", R"({"Name":"B","collection":"Main"})", {{"x.json", kOriginal}});
    }

    void cleanup() {
        under_.reset();
        tree_.reset();
    }

    // A file made read-only while the run reaches it: the run ends with the command's message and
    // the profile as it was. The window keeps the new name the user typed, and the same run again,
    // once the fault is gone, succeeds.
    void aFaultEndsTheRunAndTheWindowGoesOn() {
        analyse();
        const QStringList files = listedFiles();
        QCOMPARE(files.size(), 6);
        const QString target = files[files.size() / 2];
        const auto before = Without(TreeState(root_), kBackupsFolderName);
        pump_->afterLine = "Processing " + target;
        pump_->action = [&] { QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup)); };
        replace("Show");
        QVERIFY2(!pump_->action, "the run never reached the file");

        QVERIFY(!log().contains(QRegularExpression("Replace was successful$")));
        const QString message = dialogs_->messages().value(dialogs_->messages().size() - 1);
        QVERIFY2(message.contains("failed at this file:\r\n" + target), qPrintable(message));
        QVERIFY2(message.contains("Nothing was changed: no file had been rewritten before it"), qPrintable(message));
        QVERIFY(Without(TreeState(root_), kBackupsFolderName) == before);
        QCOMPARE(form().NewSceneCollection->text(), QStringLiteral("Show"));

        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        analyse();
        replace("Show");
        QCOMPARE(log().filter(QRegularExpression("Replace was successful$")).size(), 1);
        QCOMPARE(ReadBytes(target), Rewritten("Show"));
    }
};

// Widgets need an application object; this main creates one and runs the private slots as tests.
// The moc include below is needed because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(FaultTest)
#include "fault_tests.moc"
