// The renames found in OBS Studio as a user meets them: listed at the start with the buttons still
// on their old names, those buttons shown on a click, all fixed with one click, and OBS Studio's
// folder chosen by hand.

#include "core/locations.h"
#include "form_under_test.h"
#include "obs_files.h"
#include "profile_tree.h"
#include "user_home.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

using test_support::ReadBytes;

// A scene button on "Intro", a source button on "Mic" in "Show", and a button of the filter
// "Compressor" on "Mic".
const QByteArray kPage =
    R"({"Controllers":[{"Actions":{)"
    R"("0,0":{"Name":"Scene","Settings":{"scene":"Intro"},"UUID":"com.elgato.obsstudio.scene"},)"
    R"("1,0":{"Name":"Source","Settings":{"collection":"Show","scene":"Game","sceneitemname":"Mic"},)"
    R"("UUID":"com.elgato.obsstudio.source"},)"
    R"("2,0":{"Name":"Filter","Settings":{"filter":"Compressor","source":"Mic"},"UUID":"com.elgato.obsstudio.filter.state"})"
    R"(},"Type":"Keypad"}],"Name":"Main"})";

} // namespace

class RenamesFoundTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        home_ = std::make_unique<TestUserHome>();
        tree_ = std::make_unique<ProfileTree>();
        tree_->Profile("ProfilesV2/A.sdProfile", R"({"Name":"Alpha"})", {{"Profiles/P1/manifest.json", kPage}});
        page_ = tree_->Path("ProfilesV2/A.sdProfile/Profiles/P1/manifest.json");
    }
    void cleanup() {
        under_.reset();
        tree_.reset();
        home_.reset();
    }

    // OBS Studio saved "Show", then the scene and the microphone renamed: its backup of the save
    // before stands in for a record Quorvel does not have yet.
    void listedAtTheStartAndFixedInOneClick() {
        SaveShowThenRename();
        Start();
        QTreeWidget* list = form().Renames->ListViewRenames;
        QTRY_VERIFY(form().Renames->isVisible());
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(RenamesFound::Renamed), "\"Intro\" → \"Opening\"");
        QCOMPARE(list->topLevelItem(0)->text(RenamesFound::Buttons), "1 button in 1 profile");
        QCOMPARE(list->topLevelItem(1)->text(RenamesFound::Renamed), "\"Mic\" → \"Microphone\"");
        QCOMPARE(list->topLevelItem(1)->text(RenamesFound::Buttons), "2 buttons in 1 profile");
        QCOMPARE(list->topLevelItem(1)->checkState(RenamesFound::Renamed), Qt::Checked);

        // A click on a rename lists its buttons.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
        QTRY_COMPARE(form().ListViewButtons->topLevelItemCount(), 2);
        QVERIFY(form().LabelButtons->text().startsWith("\"Mic\" was renamed to \"Microphone\" in OBS Studio"));

        QTest::mouseClick(form().Renames->ButtonFixRenames, Qt::LeftButton);
        const QStringList messages = under_->dialogs->messages();
        QVERIFY(!messages.isEmpty());
        QVERIFY2(messages.last().startsWith("The renames found in OBS Studio were fixed in 1 profile"),
                 qPrintable(messages.last()));
        QCOMPARE(ReadBytes(page_), QByteArray(kPage)
                                       .replace(R"("scene":"Intro")", R"("scene":"Opening")")
                                       .replace(R"("sceneitemname":"Mic")", R"("sceneitemname":"Microphone")")
                                       .replace(R"("source":"Mic")", R"("source":"Microphone")"));
        // Fixed, the renames are Quorvel's record's names now: nothing is listed, at the next start too.
        QTRY_VERIFY(!form().Renames->isVisible());
        QVERIFY(QFile::exists(QDir(locations::QuorvelConfigFolder()).filePath("obs-names-record.txt")));
        Start();
        QCOMPARE(form().Renames->ListViewRenames->topLevelItemCount(), 0);
    }

    // Undone by a Restore of the backup made before the run, in the same session: the buttons are on
    // the old names again, and so is the list.
    void aRestoreOfTheRunListsTheRenamesAgain() {
        SaveShowThenRename();
        Start();
        QTRY_COMPARE(form().Renames->ListViewRenames->topLevelItemCount(), 2);
        QTest::mouseClick(form().Renames->ButtonFixRenames, Qt::LeftButton);
        QTRY_VERIFY(!form().Renames->isVisible());
        under_->Restore(0);
        QCOMPARE(ReadBytes(page_), kPage);
        QTRY_VERIFY(form().Renames->isVisible());
        QTreeWidget* list = form().Renames->ListViewRenames;
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(1)->text(RenamesFound::Buttons), "2 buttons in 1 profile");
    }

    // Unchecked, a rename's buttons stay as they are.
    void anUncheckedRenameIsLeftAlone() {
        SaveShowThenRename();
        Start();
        QTreeWidget* list = form().Renames->ListViewRenames;
        QTRY_COMPARE(list->topLevelItemCount(), 2);
        const QRect first = list->visualItemRect(list->topLevelItem(0));
        // The check box at the start of the row.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {},
            QPoint(first.left() + list->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 3, first.center().y()));
        QCOMPARE(list->topLevelItem(0)->checkState(RenamesFound::Renamed), Qt::Unchecked);
        QTest::mouseClick(form().Renames->ButtonFixRenames, Qt::LeftButton);
        const QByteArray page = ReadBytes(page_);
        QVERIFY(page.contains(R"("scene":"Intro")"));
        QVERIFY(page.contains(R"("sceneitemname":"Microphone")"));
        // Still listed: it was not fixed.
        QTRY_COMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(RenamesFound::Renamed), "\"Intro\" → \"Opening\"");
    }

    // A collection file that is no JSON: said in one line above the list, and the start goes on.
    void aFileOfNoUseIsSaidAndTheStartGoesOn() {
        const QString scenes = locations::ObsSceneCollectionFolder();
        QVERIFY(QDir().mkpath(scenes));
        QVERIFY(test_support::WriteBytes(QDir(scenes).filePath("Broken.json"), "{ not json"));
        Start();
        QTRY_VERIFY(form().Renames->isVisible());
        QCOMPARE(form().Renames->ListViewRenames->topLevelItemCount(), 0);
        QVERIFY2(form().Renames->LabelRenames->text().contains("Broken.json"),
                 qPrintable(form().Renames->LabelRenames->text()));
        QCOMPARE(form().ComboBoxProfiles_new->Count(), 1);
        QVERIFY(under_->dialogs->messages().isEmpty());
    }

    // By the keyboard alone, as a screen reader reads it: each rename one sentence that says whether
    // it is checked; Enter on a rename lists its buttons, Space unchecks it, and the mnemonic of "Fix
    // checked" fixes the others.
    void byKeyboardWithAScreenReader() {
        SaveShowThenRename();
        Start();
        QTreeWidget* list = form().Renames->ListViewRenames;
        QTRY_COMPARE(list->topLevelItemCount(), 2);
        QApplication::setActiveWindow(&form());
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        QAccessibleInterface* renames = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(renames->text(QAccessible::Name), "Renamed in OBS Studio");
        const auto sentence = [renames](int row) {
            return renames->tableInterface()->cellAt(row, RenamesFound::Renamed)->text(QAccessible::Name);
        };
        QVERIFY2(sentence(1).startsWith("\"Mic\" renamed to \"Microphone\", ") &&
                     sentence(1).contains(", collection Show, ") &&
                     sentence(1).endsWith(", 2 buttons in 1 profile, checked"),
                 qPrintable(sentence(1)));

        form().Edit1->setFocus();
        for (int i = 0; i < 40 && QApplication::focusWidget() != list; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(form().ListViewButtons->topLevelItemCount(), 1);
        QVERIFY(form().LabelButtons->text().startsWith("\"Intro\" was renamed to \"Opening\" in OBS Studio"));
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->topLevelItem(0)->checkState(RenamesFound::Renamed), Qt::Unchecked);
        QVERIFY2(sentence(0).endsWith(", not checked"), qPrintable(sentence(0)));

        QTest::keySequence(&form(), QKeySequence::mnemonic(form().Renames->ButtonFixRenames->text()));
        QTRY_VERIFY(!under_->dialogs->messages().isEmpty());
        const QByteArray page = ReadBytes(page_);
        QVERIFY(page.contains(R"("scene":"Intro")"));
        QVERIFY(page.contains(R"("sceneitemname":"Microphone")"));
    }

    // OBS Studio elsewhere (a portable one): the user points at it, and the choice holds at the next start.
    void obsFolderChosenByHand() {
        Start();
        QCOMPARE(form().KindChoice->ComboBoxObsCollection->count(), 0);
        obs_files::ObsFolder portable;
        portable.Save("Show.json", obs_files::Show());
        under_->dialogs->pickedFolders = {portable.Config()};
        QTest::mouseClick(form().KindChoice->ButtonObsFolder, Qt::LeftButton);
        QCOMPARE(form().KindChoice->ComboBoxObsCollection->count(), 1);
        QCOMPARE(form().KindChoice->ComboBoxObsCollection->itemText(0), "Show");
        Start();
        QCOMPARE(form().KindChoice->ComboBoxObsCollection->count(), 1);

        // A folder that holds no OBS Studio: said, and the one chosen before stays.
        under_->dialogs->pickedFolders = {tree_->Path("ProfilesV2")};
        QTest::mouseClick(form().KindChoice->ButtonObsFolder, Qt::LeftButton);
        QVERIFY2(under_->dialogs->messages().last().endsWith("Quorvel goes on with the OBS Studio it had."),
                 qPrintable(under_->dialogs->messages().last()));
        QCOMPARE(form().KindChoice->ComboBoxObsCollection->count(), 1);
    }

private:
    TForm1& form() { return *under_->form; }

    void Start() {
        under_ = std::make_unique<FormUnderTest>();
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        under_->RefreshFrom(tree_->Path("ProfilesV2"));
    }

    void SaveShowThenRename() {
        const QString scenes = locations::ObsSceneCollectionFolder();
        QVERIFY(QDir().mkpath(scenes));
        obs_files::Collection show = obs_files::Show();
        const QString file = QDir(scenes).filePath("Show.json");
        QVERIFY(test_support::WriteBytes(file, show.Json()));
        QVERIFY(QFile::rename(file, file + ".bak"));
        show.Rename(obs_files::Uuid(1), "Opening");
        show.Rename(obs_files::Uuid(5), "Microphone");
        QVERIFY(test_support::WriteBytes(file, show.Json()));
    }

    std::unique_ptr<TestUserHome> home_;
    std::unique_ptr<ProfileTree> tree_;
    std::unique_ptr<FormUnderTest> under_;
    QString page_;
};

QTEST_MAIN(RenamesFoundTest)
#include "renames_found_test.moc"
