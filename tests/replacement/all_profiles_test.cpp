// "All profiles": one analysis and one Replace over every profile of a ProfilesV3 folder (pages,
// folders, multi-actions, dials and the three keys in any letter case), all or nothing across
// profiles, the button list for the chosen name, and the window as before with the switch off.

#include "backups_folder.h"
#include "form_under_test.h"
#include "hooked_pump.h"
#include "obs_collection_file.h"
#include "platform/durability.h"
#include "tests/data/real_profiles.h"
#include "user_home.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <map>

namespace {

using test_support::kBackupsFolderName;
using test_support::ReadBytes;
using test_support::TreeState;
using Tree = std::map<QString, QByteArray>;

QByteArray Action(const QString& name, const QString& settings, const QString& title = {},
                  const QString& uuid = QStringLiteral("com.example.action")) {
    return QStringLiteral(R"({"Name":"%1","Settings":{%2},"State":0,"States":[{"Title":"%3"}],"UUID":"%4"})")
        .arg(name, settings, title, uuid)
        .toUtf8();
}

// One V3 profile: two numbered pages, a folder, a multi-action whose second step names the
// collection, a dial, and a plugin's own file beside the pages. `key` names the keys' letter case.
struct V3Profile {
    QString folder;
    QString name;
    Tree files; // relative to the profile folder
};

V3Profile MakeV3Profile(const QString& name, int n) {
    const QString page1 = QStringLiteral("1111111%1-0000-4000-8000-000000000001").arg(n);
    const QString page2 = QStringLiteral("2222222%1-0000-4000-8000-000000000002").arg(n);
    const QString folder = QStringLiteral("3333333%1-0000-4000-8000-000000000003").arg(n);
    V3Profile profile{QStringLiteral("ABCDEF0%1-0000-4000-8000-00000000000A.sdProfile").arg(n), name, {}};
    profile.files["manifest.json"] =
        QStringLiteral(R"({"Device":{"Model":"20GBA9901","UUID":""},"Name":"%1","Pages":{"Current":"%2",)"
                       R"("Default":"%2","Pages":["%2","%3"]},"Version":"3.0"})")
            .arg(name, page1, page2)
            .toUtf8();
    const QByteArray step = Action("Scene", R"("SceneCollectionName":"main show","scene":"Live")");
    profile.files["Profiles/" + page1.toUpper() + "/manifest.json"] =
        R"({"Controllers":[{"Actions":{"0,0":)" +
        Action("Scene", R"("collection":"Main Show","scene":"Intro")", "Intro") + R"(,"1,0":)" +
        Action("Folder", R"("ProfileUUID":")" + folder + R"(")", "Scenes", "com.elgato.streamdeck.profile.openchild") +
        R"(,"2,0":{"Name":"Multi Action","Settings":{},"States":[{"Title":"Go"}],"UUID":"com.elgato.streamdeck.multiactions.routine","Actions":[{"Actions":[)" +
        Action("Delay", R"("delay":5)") + "," + step + R"(]}]}},"Type":"Keypad"},{"Actions":{"1,0":)" +
        Action("Volume", R"("SCENECOLLECTION":"MAIN SHOW")", "Mic") + R"(},"Type":"Encoder"}],"Icon":"","Name":""})";
    profile.files["Profiles/" + page2.toUpper() + "/manifest.json"] =
        R"({"Controllers":[{"Actions":{"4,2":)" + Action("Scene", R"("collection":"Other","scene":"End")", "End") +
        R"(,"3,2":)" + Action("Scene", R"("mySceneCollection":"Main Show")", "Not one of the keys") +
        R"(},"Type":"Keypad"}],"Icon":"","Name":"Ending"})";
    profile.files["Profiles/" + folder.toUpper() + "/manifest.json"] =
        R"({"Controllers":[{"Actions":{"3,1":)" + Action("Scene", R"("sceneCollection":"Main Show")", "Cam") +
        R"(},"Type":"Keypad"}],"Icon":"","Name":""})";
    profile.files["plugin-settings.json"] = R"({"collection":"Main Show","other":"Main Show"})";
    return profile;
}

// The bytes Replace must leave: every value of one of the three keys that reads "Main Show" in any
// ASCII case, and nothing else (the test's files are compact and plain ASCII, as Replace writes them).
QByteArray Retargeted(QByteArray bytes) {
    static const QRegularExpression pair(R"re("(collection|scenecollection|scenecollectionname)":"main show")re",
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromUtf8(bytes);
    text.replace(pair, QStringLiteral(R"("\1":"Late Show")"));
    return text.toUtf8();
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

} // namespace

class AllProfilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileTree> tree_;
    std::unique_ptr<TestUserHome> home_;
    std::unique_ptr<FormUnderTest> under_;
    HookedPump* pump_ = nullptr;
    std::vector<V3Profile> made_;

    QString profiles() const { return tree_->Path("ProfilesV3"); }
    QString backupBase() const { return tree_->Path(kBackupsFolderName); }
    TForm1& form() { return *under_->form; }
    QStringList log() const { return under_->LogLines(); }
    QStringList listed() const { return Items(under_->form->ListBox2); }

    void analyseAll() {
        under_->RefreshFrom(profiles());
        if (!form().CheckBoxAllProfiles->isChecked()) {
            QTest::mouseClick(form().CheckBoxAllProfiles, Qt::LeftButton, {}, QPoint(5, 5));
        }
        QVERIFY(form().CheckBoxAllProfiles->isChecked());
        QCOMPARE(form().Button4->text(), "&Analyze all profiles");
        under_->Analyse();
    }

    QStringList rowTexts(int column) const {
        QStringList texts;
        for (int i = 0; i < under_->form->ListViewButtons->topLevelItemCount(); ++i) {
            texts << under_->form->ListViewButtons->topLevelItem(i)->text(column);
        }
        return texts;
    }

private slots:
    void init() {
        tree_ = std::make_unique<ProfileTree>();
        home_ = std::make_unique<TestUserHome>();
        QVERIFY(test_support::WriteBytes(test_support::ObsCollectionFile("Late Show"), "{}"));
        auto pump = std::make_unique<HookedPump>();
        pump_ = pump.get();
        under_ = std::make_unique<FormUnderTest>(std::move(pump));
        pump_->form = under_->form.get();
        under_->clock->now = QDateTime(QDate(2023, 4, 3), QTime(14, 5, 9));
        form().CheckBox2->click(); // logging on: the log is checked, and the hook finds its moment by it
        made_ = {MakeV3Profile("Alpha", 1), MakeV3Profile("Beta", 2), MakeV3Profile("Gamma", 3)};
        for (const V3Profile& profile : made_) {
            for (const auto& [relative, bytes] : profile.files) {
                tree_->Write("ProfilesV3/" + profile.folder + "/" + relative, bytes);
            }
        }
    }

    void cleanup() {
        under_.reset();
        home_.reset();
        tree_.reset();
    }

    // Every button of every profile that names the collection names the new one after one run; no
    // other value changed; one backup; the log names each profile; the switch and the selection stay.
    void oneRunRetargetsEveryProfile() {
        analyseAll();
        QCOMPARE(listed().size(), 15);
        QCOMPARE(Items(form().ListBoxSceneCollections), (QStringList{"Main Show", "Other"}));

        // The list shows the buttons before anything changes.
        under_->PickCurrentName("Main Show");
        QCOMPARE(form().LabelButtons->text(), "\"Main Show\": 12 buttons and 3 other pairs in 3 profiles");
        QCOMPARE(form().ListViewButtons->topLevelItemCount(), 15);
        QCOMPARE(rowTexts(ButtonsView::Profile).filter("Beta").size(), 5);
        const QStringList places = rowTexts(ButtonsView::Place);
        QCOMPARE(places.filter("1,0 Encoder").size(), 3);
        QCOMPARE(rowTexts(ButtonsView::Step).filter("2 of 2").size(), 3);
        QCOMPARE(rowTexts(ButtonsView::Page).filter("Folder \"Scenes\"").size(), 3);
        QVERIFY(!form().ListViewButtons->isColumnHidden(ButtonsView::Profile));

        under_->SelectProfile("Beta");
        // A profile change empties the names, as without the switch; analyse and pick again.
        QCOMPARE(form().ListBoxSceneCollections->count(), 0);
        under_->Analyse();
        under_->PickCurrentName("Main Show");
        const Tree before = TreeState(profiles());
        under_->dialogs->shown.clear();
        // The bottom bar shows how far the run is, logging or not.
        QString progress;
        pump_->afterLine = "Processing " + listed()[7];
        pump_->action = [&] { progress = !form().ProgressBar->isHidden() ? form().ProgressBar->text() : QString(); };
        under_->Replace("Late Show");
        QCOMPARE(progress, "Replacing: 7 of 15 files");
        QVERIFY(form().ProgressBar->isHidden());

        const auto& shown = under_->dialogs->shown;
        QCOMPARE(shown[shown.size() - 2].kind, TestDialogs::Shown::Confirmation);
        const QString confirmation = shown[shown.size() - 2].text;
        QCOMPARE(shown.back().text,
                 "\"Main Show\" was replaced with \"Late Show\" in 3 profiles: 15 files rewritten, 15 pairs "
                 "changed: 12 buttons retargeted, and 3 outside any button.\r\n\r\nThe backup made before the "
                 "run lies in:\r\n" +
                     QDir::toNativeSeparators(backupBase() + "/03.04.2023_14.05.09"));
        QVERIFY2(confirmation.startsWith("Ok, so let' see:\r\nYou chose all 3 stream deck profiles: \""),
                 qPrintable(confirmation));
        for (const V3Profile& profile : made_) {
            QVERIFY2(confirmation.section("\r\n", 1, 1).contains('"' + profile.name + '"'), qPrintable(confirmation));
        }
        QVERIFY2(
            confirmation.contains("12 buttons and 3 other pairs in 3 profiles will change.\r\n\r\nOk to continue?"),
            qPrintable(confirmation));
        QVERIFY2(log().filter(QRegularExpression("Replace was successful$")).size() == 1,
                 qPrintable(under_->dialogs->messages().join(" | ")));

        Tree expected;
        for (const auto& [path, bytes] : before) {
            expected[path] = Retargeted(bytes);
        }
        QVERIFY(TreeState(profiles()) == expected);
        QVERIFY(expected != before);
        const QStringList backups = QDir(backupBase()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(backups, QStringList{"03.04.2023_14.05.09"});
        QVERIFY(TreeState(backupBase() + "/03.04.2023_14.05.09") == before);

        // Each profile named once, before its files.
        const QStringList lines = log();
        for (const V3Profile& profile : made_) {
            const QStringList named = lines.filter(QRegularExpression("Profile \"" + profile.name + "\":$"));
            QCOMPARE(named.size(), 1);
            const qsizetype at = lines.indexOf(named.front());
            QVERIFY(lines.value(at + 1).contains("Processing ") && lines.value(at + 1).contains(profile.folder));
        }
        QVERIFY(form().CheckBoxAllProfiles->isChecked());
        QCOMPARE(form().Button4->text(), "&Analyze all profiles");
        QCOMPARE(form().ComboBoxProfiles_new->Entry(form().ComboBoxProfiles_new->ItemIndex()).Text, "Beta");
    }

    // The end of a run counts what the run changed: a name held in one profile of three, and an
    // older button whose scene id follows its collection (one button, two pairs).
    void endCountsWhatTheRunChanged() {
        const QString beta = profiles() + "/" + made_[1].folder + "/plugin-settings.json";
        QVERIFY(test_support::WriteBytes(
            beta, R"({"Actions":{"0,0":{"Name":"Scene","Settings":{"sceneCollection":"Solo","sceneId":"SoloIntro"},)"
                  R"("UUID":"com.elgato.streamdeck.obs.scene"}}})"));
        QVERIFY(test_support::WriteBytes(test_support::ObsCollectionFile("Duo"), "{}"));
        analyseAll();
        under_->PickCurrentName("Solo");
        QCOMPARE(form().LabelButtons->text(), "\"Solo\": 1 button in 1 profile");
        under_->Replace("Duo");
        const QString confirmation = under_->dialogs->shown[under_->dialogs->shown.size() - 2].text;
        QVERIFY2(confirmation.contains("1 button in 1 profile will change."), qPrintable(confirmation));
        QCOMPARE(under_->dialogs->shown.back().text,
                 "\"Solo\" was replaced with \"Duo\" in 1 profile: 15 files rewritten, 2 pairs changed: 1 button "
                 "retargeted.\r\n\r\nThe backup made before the run lies in:\r\n" +
                     QDir::toNativeSeparators(backupBase() + "/03.04.2023_14.05.09"));
        QCOMPARE(test_support::ReadBytes(beta),
                 R"({"Actions":{"0,0":{"Name":"Scene","Settings":{"sceneCollection":"Duo","sceneId":"DuoIntro"},)"
                 R"("UUID":"com.elgato.streamdeck.obs.scene"}}})");

        // "Replace" again with the field still holding the replaced name: refused before any backup.
        QCOMPARE(form().CurrentSceneCollection->text(), "Solo");
        under_->clock->now = under_->clock->now.addSecs(60);
        under_->dialogs->shown.clear();
        under_->Replace("Trio");
        QVERIFY2(under_->dialogs->messages().size() == 1, qPrintable(under_->dialogs->messages().join(" | ")));
        QVERIFY2(under_->dialogs->messages()[0].contains("has been replaced since. Analyze again"),
                 qPrintable(under_->dialogs->messages()[0]));
        QCOMPARE(QDir(backupBase()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }

    // A failure at the last file of the last profile puts back every file of every profile.
    void failureInTheLastProfilesLastFileChangesNothing() {
        analyseAll();
        under_->PickCurrentName("Main Show");
        const QString last = listed().back();
        const Tree before = TreeState(profiles());
        Tree expected = before;
        const QByteArray elsewhere = R"({"collection":"Edited elsewhere"})";
        // Changed by another program once every other file has taken its new bytes.
        const std::u16string previous = listed()[listed().size() - 2].toStdU16String();
        bool changed = false;
        platform::SetDiskStepObserver([&](platform::DiskStep step, const std::u16string& path) {
            // POSIX gives the file its name after one sync of all; Windows writes and places it at once.
            const bool placed = step == platform::DiskStep::rename || step == platform::DiskStep::flushedWrite;
            if (placed && path == previous && !changed) {
                changed = true;
                QVERIFY(test_support::WriteBytes(last, elsewhere));
                expected[QDir(profiles()).relativeFilePath(last)] = elsewhere;
            }
        });
        under_->Replace("Late Show");
        platform::SetDiskStepObserver(nullptr);
        QVERIFY2(changed, "the run never reached the last file");
        const QString message = under_->dialogs->messages().value(under_->dialogs->messages().size() - 1);
        QVERIFY2(message.contains("failed at this file:\r\n" + last), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Nothing was changed: %1 files rewritten before it were put back")
                                      .arg(listed().size() - 1)),
                 qPrintable(message));
        QVERIFY(TreeState(profiles()) == expected);
        QVERIFY(log().filter(QRegularExpression("Replace was successful$")).isEmpty());
    }

    // The switch off: the window as before. Toggling it empties the names, as a profile change does,
    // and a file list of the other kind is refused with nothing changed.
    void switchOffIsTheOneProfileWindow() {
        under_->RefreshFrom(profiles());
        under_->SelectProfile("Beta");
        QCOMPARE(form().Button4->text(), "&Analyze Beta");
        QVERIFY(!form().CheckBoxAllProfiles->isChecked());
        under_->Analyse();
        QCOMPARE(listed().size(), 5);
        QVERIFY(form().ListViewButtons->isColumnHidden(ButtonsView::Profile));
        under_->PickCurrentName("Main Show");
        QCOMPARE(form().LabelButtons->text(), "\"Main Show\": 4 buttons and 1 other pair in 1 profile");

        QTest::mouseClick(form().CheckBoxAllProfiles, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(form().Button4->text(), "&Analyze all profiles");
        QVERIFY(Items(form().ListBoxSceneCollections).isEmpty());
        QCOMPARE(form().ListViewButtons->topLevelItemCount(), 0);
        const Tree before = test_support::WithoutIdleLockFiles(TreeState(tree_->Path()));
        under_->dialogs->shown.clear();
        under_->Replace("Late Show");
        QCOMPARE(under_->dialogs->messages(),
                 QStringList{"The profiles analysed last are not all the profiles listed.\r\n\r\nPress \"Analyze all "
                             "profiles\", then choose the scene collection name to be replaced. Nothing was changed."});

        analyseAll();
        QTest::mouseClick(form().CheckBoxAllProfiles, Qt::LeftButton, {}, QPoint(5, 5));
        const QString selected = form().ComboBoxProfiles_new->Entry(form().ComboBoxProfiles_new->ItemIndex()).Text;
        QCOMPARE(form().Button4->text(), "&Analyze " + selected);
        under_->dialogs->shown.clear();
        under_->PickCurrentName("Main Show");
        under_->Replace("Late Show");
        QCOMPARE(under_->dialogs->messages(),
                 QStringList{"The selected profile \"" + selected +
                             "\" is not the profile analysed last.\r\n\r\nAnalyse it, then choose the scene "
                             "collection name to be replaced. Nothing was changed."});
        QVERIFY(test_support::WithoutIdleLockFiles(TreeState(tree_->Path())) == before);
    }

    // The list shows the buttons of the name the field holds, the one Replace changes: chosen by a
    // click or by Enter, never by the arrow keys alone, and the confirmation counts its rows.
    void buttonListFollowsTheChosenName() {
        QCOMPARE(form().LabelButtons->text(), "Analyze a profile, then choose a scene collection name: the buttons "
                                              "that use it are listed here.");
        analyseAll();
        QCOMPARE(form().LabelButtons->text(), "Choose a scene collection name to list the buttons that use it.");
        QListWidget* names = form().ListBoxSceneCollections;
        QCOMPARE(Items(names), (QStringList{"Main Show", "Other"}));

        under_->ClickName(names->item(1));
        QCOMPARE(form().CurrentSceneCollection->text(), "Other");
        QCOMPARE(form().LabelButtons->text(), "\"Other\": 3 buttons in 3 profiles");
        QCOMPARE(rowTexts(ButtonsView::Page), (QStringList{"Ending", "Ending", "Ending"}));
        QCOMPARE(rowTexts(ButtonsView::Title), (QStringList{"End", "End", "End"}));

        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Home, Qt::Key_Down, Qt::Key_End, Qt::Key_Up}) {
            QTest::keyClick(names, key);
            QCOMPARE(form().CurrentSceneCollection->text(), "Other");
            QCOMPARE(form().LabelButtons->text(), "\"Other\": 3 buttons in 3 profiles");
            QCOMPARE(form().ListViewButtons->topLevelItemCount(), 3);
        }
        QCOMPARE(names->currentItem()->text(), "Main Show");
        QTest::keyClick(names, Qt::Key_Return);
        QCOMPARE(form().CurrentSceneCollection->text(), "Main Show");
        QCOMPARE(form().LabelButtons->text(), "\"Main Show\": 12 buttons and 3 other pairs in 3 profiles");
        QCOMPARE(form().ListViewButtons->topLevelItemCount(), 15);

        under_->ClickName(names->item(1));
        QCOMPARE(form().ListViewButtons->topLevelItemCount(), 3);
        under_->dialogs->answers = {false};
        under_->Replace("Late Show");
        const QString confirmation = under_->dialogs->shown.back().text;
        QVERIFY2(confirmation.contains("\"Other\"") &&
                     confirmation.contains("3 buttons in 3 profiles will change.\r\n\r\nOk to continue?"),
                 qPrintable(confirmation));

        // A new analysis chooses nothing yet.
        under_->Analyse();
        QVERIFY(form().CurrentSceneCollection->text().isEmpty());
        QCOMPARE(form().ListViewButtons->topLevelItemCount(), 0);
        QCOMPARE(form().LabelButtons->text(), "Choose a scene collection name to list the buttons that use it.");
    }

    void realProfilesRows_data() {
        QUORVEL_QTEST_REQUIRE_REAL_PROFILES();
        QTest::addColumn<QString>("fixture");
        QTest::newRow("V2 pages") << "gingerpauls-streamlabs-v2";
        QTest::newRow("actions at the page's top") << "gingerpauls-streamlabs-legacy";
    }

    // The same Streamlabs scene buttons in both layouts, with the same columns.
    void realProfilesRows() {
        QFETCH(QString, fixture);
        under_->RefreshFrom(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/real-profiles/") + fixture);
        under_->Analyse();
        under_->PickCurrentName("18491a28-f4b4-4ffa-ae2f-b49716955934");
        QCOMPARE(form().LabelButtons->text(), "\"18491a28-f4b4-4ffa-ae2f-b49716955934\": 5 buttons in 1 profile");
        QCOMPARE(rowTexts(ButtonsView::Page), QStringList(5, "Page 1"));
        QCOMPARE(rowTexts(ButtonsView::Place),
                 (QStringList{"0,0 Keypad", "1,0 Keypad", "2,0 Keypad", "3,0 Keypad", "4,0 Keypad"}));
        QCOMPARE(rowTexts(ButtonsView::Action), QStringList(5, "Scene"));
        QCOMPARE(rowTexts(ButtonsView::Title), (QStringList{"START", "LIVE", "BRB", "INT", "END"}));
    }
};

QTEST_MAIN(AllProfilesTest)
#include "all_profiles_test.moc"
