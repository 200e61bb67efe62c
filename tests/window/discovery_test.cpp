// Profile discovery on real folder trees, the profile list's notifications and the name lookup.
#include "fake_stream_deck_app.h"
#include "form_under_test.h"
#include "user_home.h"

#include "json/json_parse.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

// Writes real profile folders to disk, lets a form under test read them, and checks what the user
// would then see: the profile list, the analyse button's caption, the report dialogs and the log.
// Expected orders are read back from the file system, because discovery keeps the system's order
// and does not sort. Several tests plant a stale entry in the scene collection list first, so that
// its removal or survival shows whether the profile-change step ran. The last two tests use the
// list widget and the static name lookup on their own, without a form.
class DiscoveryTest : public QObject {
    Q_OBJECT

private slots:
    void discoversProfilesOfFolderTree();
    void folderWithoutProfiles_data();
    void folderWithoutProfiles();
    void unreadableManifestStopsDiscovery_data();
    void unreadableManifestStopsDiscovery();
    void refreshSelectsFirstProfileAgain();
    void profilesOfOneNameToldApart();
    void profileListNotifications();
    void topLevelValueByName_data();
    void topLevelValueByName();
};

void DiscoveryTest::discoversProfilesOfFolderTree() {
    ProfileTree tree;
    // The two keys differ only in case and the first one wins, so this profile is expected as
    // "Main", not "Other".
    tree.Profile("A.sdProfile", R"({"Name":"Main","name":"Other"})");
    tree.Profile("B.sdProfile", R"({"Version":"1.0","name":42})");
    // The lookup stays at the top level, so "inner" is not taken. The profile is still listed,
    // with an empty name.
    tree.Profile("C.sdProfile", R"({"Device":{"name":"inner"}})");
    tree.Profile("D.sdProfile", R"({"name": "broken")"); // not JSON: passed over in silence
    tree.Profile(".Hidden.sdProfile", R"({"name":"Hidden"})");
    // E.sdProfile has no manifest of its own, only one two levels further down, so it must appear
    // neither among the manifests nor among the profiles.
    tree.Profile("E.sdProfile/Profiles/Page", R"({"name":"TooDeep"})");
    const QString readOnly = tree.Profile("F.sdProfile", R"({"name":"ReadOnly"})");
    // Discovery has only to read the manifest, so a file without write permission must be listed
    // like the others.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup);
    // An empty subfolder name puts the manifest into the chosen folder itself, which is a profile
    // too and comes last in the list.
    tree.Profile("", R"({"name":"Root"})");
    tree.Write("other.json", "{}");
    tree.Write("notes.txt", "not listed");

    FormUnderTest form;
    // The log is compared at the end of the test, so logging is switched on before the refresh
    // that writes it.
    form->CheckBox2->setChecked(true);
    form.RefreshFrom(tree.Path());

    // Subfolders in the file system's order, then the folder's own manifest.
    QStringList expectedPaths;
    QMap<QString, QString> nameOf{
        {"A.sdProfile", "Main"}, {"B.sdProfile", "42"}, {"C.sdProfile", ""}, {"F.sdProfile", "ReadOnly"}};
    QStringList expectedNames;
    QStringList listedManifests;
    // Two expectations grow side by side. D.sdProfile enters listedManifests, because its file
    // exists, but not expectedPaths, because its content cannot be parsed. The hidden folder and
    // E.sdProfile enter neither.
    for (const QString& sub : tree.SubfoldersInSystemOrder()) {
        if (sub.startsWith('.') || sub == "E.sdProfile") {
            continue;
        }
        listedManifests << tree.Path(sub + "/manifest.json");
        if (sub == "D.sdProfile") {
            continue;
        }
        expectedPaths << tree.Path(sub + "/manifest.json");
        expectedNames << nameOf.value(sub);
    }
    listedManifests << tree.Path("manifest.json");
    expectedPaths << tree.Path("manifest.json");
    expectedNames << "Root";
    // Guards the expectation itself: A, B, C and F plus the root make 5. A folder missing on disk
    // would otherwise shorten both sides of the later comparisons unnoticed.
    QCOMPARE(expectedNames.size(), 5);

    QStringList manifestList;
    for (int i = 0; i < form->ListBox1->count(); ++i) {
        manifestList << form->ListBox1->item(i)->text();
    }
    QCOMPARE(manifestList, listedManifests);

    QCOMPARE(form.ProfileNames(), expectedNames);
    QStringList details;
    for (int i = 0; i < form->ComboBoxProfiles_new->Count(); ++i) {
        details << form->ComboBoxProfiles_new->Entry(i).Detail;
    }
    QCOMPARE(details, expectedPaths);
    // A refresh selects the first entry, and the caption takes its name. With A.sdProfile first on
    // disk it reads "&Analyze Main".
    QCOMPARE(form->ComboBoxProfiles_new->ItemIndex(), 0);
    QCOMPARE(form->ComboBoxProfiles_new->currentText(), expectedNames.first());
    QCOMPARE(form->Button4->text(), "&Analyze " + expectedNames.first());
    QVERIFY(form.dialogs->shown.empty());

    // The log: the folder's own JSON files by bare name, then one line per profile in list order.
    QStringList messages;
    for (const QString& line : form.LogLines()) {
        // Keeps what follows the first run of eight spaces, so the varying start of a log line
        // does not enter the comparison.
        messages << line.section("        ", 1);
    }
    QCOMPARE(messages.size(), 2 + 5);
    // The first two messages are compared as a set because the order of the two JSON files is left
    // open. The text file must not be among them, which the total of 7 ensures as well.
    QCOMPARE(QSet<QString>(messages.begin(), messages.begin() + 2), (QSet<QString>{"other.json", "manifest.json"}));
    for (int i = 0; i < expectedNames.size(); ++i) {
        QCOMPARE(messages[2 + i], "Found stream deck profile: " + expectedNames[i]);
    }
}

void DiscoveryTest::folderWithoutProfiles_data() {
    QTest::addColumn<QString>("relativeFolder");
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("empty folder") << "empty";
    QTest::newRow("profiles two levels down") << "deep";
}

// A folder that is missing, empty or too deep counts as having no profiles, not as an error: no
// dialog appears and the caption falls back to its neutral text.
void DiscoveryTest::folderWithoutProfiles() {
    QFETCH(QString, relativeFolder);
    ProfileTree tree;
    QDir().mkpath(tree.Path("empty"));
    // Seen from "deep", X.sdProfile is the first level and Profiles the second, so this manifest
    // lies one level below what discovery looks at.
    tree.Profile("deep/X.sdProfile/Profiles", R"({"name":"TooDeep"})");

    FormUnderTest form;
    // A stale entry from an earlier analysis. It must be gone afterwards, although the refresh
    // finds no profile to select.
    form->ListBoxSceneCollections->addItem("from the last analysis");
    form.RefreshFrom(tree.Path(relativeFolder));

    QCOMPARE(form->ComboBoxProfiles_new->Count(), 0);
    QCOMPARE(form->ComboBoxProfiles_new->ItemIndex(), -1);
    QCOMPARE(form->Button4->text(), QString("&Analyze profile"));
    QCOMPARE(form->ListBoxSceneCollections->count(), 0);
    QVERIFY(form.dialogs->shown.empty());
}

void DiscoveryTest::unreadableManifestStopsDiscovery_data() {
    QTest::addColumn<QByteArray>("badManifest");  // empty: a folder named like a manifest instead
    QTest::addColumn<QString>("expectedMessage"); // empty: whatever the reading error says
    // These three are valid JSON whose root is not an object. Unlike the broken JSON of the first
    // test, which is passed over, they end the discovery with this message.
    QTest::newRow("array") << QByteArray("[1,2]") << "Invalid class typecast";
    QTest::newRow("string") << QByteArray(R"("Profile")") << "Invalid class typecast";
    QTest::newRow("number") << QByteArray("7") << "Invalid class typecast";
    // The empty byte array makes the test create a folder instead of a file. The odd capitals also
    // check that the manifest name is matched in any case.
    QTest::newRow("folder named Manifest.JSON") << QByteArray() << QString();
}

// Clicking Refresh: the error ends the discovery, the report shows its message, what was appended
// stays, nothing is selected, and the window can refresh again.
void DiscoveryTest::unreadableManifestStopsDiscovery() {
    QFETCH(QByteArray, badManifest);
    QFETCH(QString, expectedMessage);

    ProfileTree tree;
    tree.Profile("Good.sdProfile", R"({"name":"Good"})");
    FormUnderTest form;
    // A good refresh comes first, so that there is a selection, a caption and a stale entry whose
    // state after the failing refresh can be told from a fresh window.
    form.RefreshFrom(tree.Path());
    QCOMPARE(form->Button4->text(), QString("&Analyze Good"));
    form->ListBoxSceneCollections->addItem("from the last analysis");

    // In the file cases the bad manifest lies in the chosen folder itself, which is read after the
    // subfolders. Good.sdProfile has been appended by then and stays.
    int keptBeforeError = 1;
    if (badManifest.isEmpty()) {
        QVERIFY(QDir().mkpath(tree.Path("Manifest.JSON")));
        // Here the error comes at the folder's own place among the subfolders. If Good.sdProfile
        // is at 0 and Manifest.JSON at 1, one entry is kept; the other way round, none is.
        keptBeforeError = tree.SubfoldersInSystemOrder().indexOf("Good.sdProfile") <
                                  tree.SubfoldersInSystemOrder().indexOf("Manifest.JSON")
                              ? 1
                              : 0;
    } else {
        tree.Profile("", badManifest);
    }
    QTest::mouseClick(form->Refresh, Qt::LeftButton);

    const QStringList messages = form.dialogs->messages();
    QCOMPARE(messages.size(), 1);
    if (expectedMessage.isEmpty()) {
        // The wording of a reading error may differ between systems, so the test asks only that
        // there is one.
        QVERIFY(!messages.first().isEmpty());
    } else {
        QCOMPARE(messages.first(), expectedMessage);
    }
    QCOMPARE(form->ComboBoxProfiles_new->Count(), keptBeforeError);
    // An entry may have been kept, yet none is selected, because the selection follows after a
    // complete discovery.
    QCOMPARE(form->ComboBoxProfiles_new->ItemIndex(), -1);
    // The profile-change step did not run.
    QCOMPARE(form->Button4->text(), QString("&Analyze Good"));
    QCOMPARE(form->ListBoxSceneCollections->count(), 1);

    // Still usable: once the file is mended, Refresh works again.
    QVERIFY(!form->Busy());
    QVERIFY(form->Refresh->isEnabled());
    if (badManifest.isEmpty()) {
        QVERIFY(QDir(tree.Path("Manifest.JSON")).removeRecursively());
    } else {
        tree.Profile("", R"({"name":"Root"})");
    }
    QTest::mouseClick(form->Refresh, Qt::LeftButton);
    // The recorded messages add up over the test, so a count still at 1 means that the second
    // refresh reported nothing new.
    QCOMPARE(form.dialogs->messages().size(), 1);
    QCOMPARE(form.ProfileNames().last(), badManifest.isEmpty() ? QString("Good") : QString("Root"));
    QCOMPARE(form->ComboBoxProfiles_new->ItemIndex(), 0);
}

void DiscoveryTest::refreshSelectsFirstProfileAgain() {
    ProfileTree tree;
    tree.Profile("One.sdProfile", R"({"name":"One"})");
    tree.Profile("Two.sdProfile", R"({"name":"Two"})");
    FormUnderTest form;
    form.RefreshFrom(tree.Path());
    const QStringList names = form.ProfileNames();
    QCOMPARE(names.size(), 2);

    form->ComboBoxProfiles_new->SetItemIndex(1);
    QCOMPARE(form->Button4->text(), "&Analyze " + names[1]);
    form->ListBoxSceneCollections->addItem("from the last analysis");

    // The spy is attached after the move to entry 1, so it counts nothing but the signals of the
    // refresh.
    QSignalSpy changes(form->ComboBoxProfiles_new, &QComboBox::currentIndexChanged);
    QTest::mouseClick(form->Refresh, Qt::LeftButton);
    QCOMPARE(form->ComboBoxProfiles_new->ItemIndex(), 0);
    QCOMPARE(form->Button4->text(), "&Analyze " + names[0]);
    QCOMPARE(form->ListBoxSceneCollections->count(), 0);
    // Emptying and appending are silent; only the move from -1 to 0 notifies.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toInt(), 0);
}

// Two profiles of one name for two devices, as a user who has both lists them: each is shown with
// its device, the one picked is named so on the analyse button and in the Replace confirmation; a
// name listed once is shown as it is.
void DiscoveryTest::profilesOfOneNameToldApart() {
    TestUserHome home;
    ProfileTree tree;
    // The adjacent literals join into one page with a single scene action whose settings name the
    // collection "Main", the name picked further down.
    const QByteArray page = R"({"Controllers":[{"Actions":{"0,0":{"Name":"Scene","Settings":{"collection":"Main"},)"
                            R"("UUID":"com.elgato.obsstudio.scene"}},"Type":"Keypad"}]})";
    const QString xl =
        tree.Profile("59733064-569A-4506-8EF5-DDCEC076A603.sdProfile",
                     R"({"Device":{"Model":"20GAT9901","UUID":""},"Name":"bg codes | recording","Version":"2.0"})",
                     {{"Profiles/33FKGRDHQD1AN53RCPBO1NF9AKZ/manifest.json", page}});
    const QString mobile = tree.Profile(
        "C6704549-7116-4891-A6FA-879ED8844338.sdProfile",
        R"({"Device":{"Model":"VSD/WiFi","UUID":"@(8)[613635ff]"},"Name":"bg codes | recording","Version":"2.0"})",
        {{"Profiles/4JKNWA5FR94RP15C8MNQV3O27SZ/manifest.json", page}});
    // Same device model as the first profile, but a name listed once, so its device must not be
    // added.
    tree.Profile("D.sdProfile", R"({"Device":{"Model":"20GAT9901","UUID":""},"Name":"Solo","Version":"2.0"})");
    auto app = std::make_shared<FakeStreamDeckApp::State>();
    FormUnderTest form(nullptr, std::make_unique<FakeStreamDeckApp>(app));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    form.RefreshFrom(tree.Path());

    // Keyed by manifest path, because the order of the folders on disk is not fixed and two of the
    // entries share a name.
    QMap<QString, QString> shownFor; // manifest: the list's text
    ProfileList* list = form->ComboBoxProfiles_new;
    for (int i = 0; i < list->Count(); ++i) {
        shownFor[list->Entry(i).Detail] = list->itemText(i);
        // The entry keeps the profile's own name; the item's tooltip is where it lies.
        QCOMPARE(list->Entry(i).Text, list->Entry(i).Detail == tree.Path("D.sdProfile/manifest.json")
                                          ? QString("Solo")
                                          : QString("bg codes | recording"));
        QCOMPARE(list->itemData(i, Qt::ToolTipRole).toString(), list->Entry(i).Detail);
    }
    QCOMPARE(shownFor, (QMap<QString, QString>{{xl, "bg codes | recording (Stream Deck XL)"},
                                               {mobile, "bg codes | recording (Stream Deck Mobile)"},
                                               {tree.Path("D.sdProfile/manifest.json"), "Solo"}}));

    FormUnderTest::Pick(list, "bg codes | recording (Stream Deck Mobile)");
    QCOMPARE(form->Button4->text(), "&Analyze bg codes | recording (Stream Deck Mobile)");
    // The analysis has to run before the pick, since it is what finds the name "Main" in the
    // pages.
    form.Analyse();
    form.PickCurrentName("Main");
    // Yes to the warning that OBS has no collection "Show", No to the confirmation.
    form.dialogs->answers = {true, false};
    // A snapshot taken before Replace. After the No it must still match, so a declined
    // confirmation leaves the folder tree unchanged.
    const auto before = test_support::TreeState(tree.Path());
    form.Replace("Show");
    QStringList confirmations;
    for (const auto& shown : form.dialogs->shown) {
        if (shown.kind == TestDialogs::Shown::Confirmation) {
            confirmations << shown.text;
        }
    }
    QCOMPARE(confirmations.size(), 1);
    QVERIFY2(confirmations[0].contains("profile named \"bg codes | recording (Stream Deck Mobile)\""),
             qPrintable(confirmations[0]));
    QVERIFY(test_support::TreeState(tree.Path()) == before);
}

void DiscoveryTest::profileListNotifications() {
    ProfileList list;
    QSignalSpy changes(&list, &QComboBox::currentIndexChanged);

    // Name and manifest path are given and the last two fields left empty. Without a device the
    // list falls back on the manifest's folder: /p/1/manifest.json gives "folder 1".
    list.Append({"First", "/p/1/manifest.json", {}, {}});
    QCOMPARE(list.itemText(0), QString("First"));
    list.Append({"First", "/p/2/manifest.json", {}, {}}); // same name: a second entry, never merged
    QCOMPARE(list.Count(), 2);
    // Appending selects nothing, unlike a plain QComboBox, which makes its first item current by
    // itself.
    QCOMPARE(list.ItemIndex(), -1);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(list.Entry(1).Text, QString("First"));
    QCOMPARE(list.Entry(1).Detail, QString("/p/2/manifest.json"));
    // Both shown with what tells them apart, the first one too.
    QCOMPARE(list.itemText(0), QString("First (folder 1)"));
    QCOMPARE(list.Entry(1).Distinction, QString("folder 2"));
    QCOMPARE(list.itemText(1), QString("First (folder 2)"));

    // Moving from -1 to 1 notifies once. Setting the same index again must stay silent, or the
    // profile-change step would run for nothing.
    list.SetItemIndex(1);
    QCOMPARE(changes.size(), 1);
    list.SetItemIndex(1);
    QCOMPARE(changes.size(), 1);
    list.Append({"Third", "/p/3/manifest.json", {}, {}});
    QCOMPARE(list.ItemIndex(), 1);

    list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.ItemIndex(), -1);
    // Clear takes the index from 1 to -1 without a signal, so code that depends on the selection
    // cannot rely on being told of it.
    QCOMPARE(changes.size(), 1);
}

void DiscoveryTest::topLevelValueByName_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first match wins, any ASCII case") << R"({"Name":"Main","name":"Other"})"
                                                      << "Main";
    QTest::newRow("upper case") << R"({"NAME":"Loud"})"
                                << "Loud";
    // The number's source text is returned, not a value converted and printed again, which would
    // lose the trailing zero.
    QTest::newRow("number keeps its characters") << R"({"name":1.50})"
                                                 << "1.50";
    QTest::newRow("true") << R"({"name":true})"
                          << "true";
    QTest::newRow("null") << R"({"name":null})"
                          << "null";
    QTest::newRow("object value") << R"({"name":{"a":1}})"
                                  << "";
    QTest::newRow("nested only") << R"({"Device":{"name":"inner"}})"
                                 << "";
    // Neither a longer key nor one with a trailing space matches, so the comparison covers the
    // whole key without trimming.
    QTest::newRow("longer name") << R"({"names":"x","name ":"y"})"
                                 << "";
    // The full-width letters come first and would win if case folding went beyond ASCII. The
    // lookup has to pass them and reach "nAme".
    QTest::newRow("no fold beyond ASCII") << QString::fromUtf8(R"({"ＮＡＭＥ":"wide","nAme":"ok"})") << "ok";
    // In a raw literal the escape reaches the JSON parser untouched. It stands for "a", so keys
    // are compared after unescaping.
    QTest::newRow("escaped name") << R"({"n\u0061me":"escaped"})"
                                  << "escaped";
    QTest::newRow("root is an array") << R"([{"name":"x"}])"
                                      << "";
}

void DiscoveryTest::topLevelValueByName() {
    QFETCH(QString, json);
    QFETCH(QString, expected);
    const json::TJSONDocument document = json::ParseJSONValue(json.toStdU16String());
    // Stops at input that does not parse, before the root is used. An array as root does parse and
    // yields an empty string.
    QVERIFY(document);
    QCOMPARE(TForm1::GetTopLevelJSONValueByName(document.Root(), "name"), expected);
}

// Supplies a main with an application object, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(DiscoveryTest)
#include "discovery_test.moc"
