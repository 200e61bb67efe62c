// The kind of name to rename, OBS Studio's collection it belongs to, the check of the names listed
// against that collection, and the check boxes of the button list, used as a user does.
#include "form_under_test.h"

#include "core/locations.h"
#include "user_home.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// Puts the settings text as it stands between the braces, so the caller passes ready JSON members
// with any escapes already in them; nothing is quoted or escaped here. The three values go into
// one arg() call, which fills the places in a single pass, so a "%2" inside the settings would not
// be filled a second time.
QByteArray Button(const char* uuid, const char* settings, const char* title) {
    return QStringLiteral(R"({"Name":"Action","Settings":{%1},"State":0,"States":[{"Title":"%2"}],"UUID":"%3"})")
        .arg(QString::fromUtf8(settings), QString::fromUtf8(title), QString::fromUtf8(uuid))
        .toUtf8();
}

// One profile of one page: three buttons of the OBS plugins that name the collection "Gaming", one
// that names "Talk".
void WriteProfile(const ProfileTree& tree) {
    // The id has digits and no letters, so the upper case folder name made from it below is
    // spelled the same. An id with letters would differ between the manifest and the folder.
    const QString page = QStringLiteral("11111111-0000-4000-8000-000000000001");
    const QString folder = QStringLiteral("ProfilesV3/ABCDEF01-0000-4000-8000-00000000000A.sdProfile/");
    // The one arg() fills all three places of "%1", so the page is the current one, the default
    // and the whole list of pages.
    tree.Write(folder + "manifest.json",
               QStringLiteral(R"({"Device":{"Model":"20GBA9901","UUID":""},"Name":"Show","Pages":{"Current":"%1",)"
                              R"("Default":"%1","Pages":["%1"]},"Version":"3.0"})")
                   .arg(page)
                   .toUtf8());
    // Many expected values below rest on these four buttons: "Gaming" gives the titles Cam, Out
    // and Wait in that order with the scenes Intro, Outro and Lobby, and "Talk" gives a single
    // row. A button added here changes the counts and headings the tests compare.
    tree.Write(
        folder + "Profiles/" + page.toUpper() + "/manifest.json",
        R"({"Controllers":[{"Actions":{"0,0":)" +
            Button("com.elgato.obsstudio.source", R"("collection":"Gaming","scene":"Intro","sceneitemname":"Cam")",
                   "Cam") +
            R"(,"1,0":)" + Button("com.elgato.obsstudio.source", R"("collection":"Gaming","scene":"Outro")", "Out") +
            R"(,"2,0":)" +
            Button("com.barraider.obstools.setscenecollection", R"("sceneCollectionName":"Talk")", "Talk") +
            R"(,"3,0":)" + Button("com.elgato.obsstudio.source", R"("collection":"Gaming","scene":"Lobby")", "Wait") +
            R"(},"Type":"Keypad"}],"Icon":"","Name":""})");
}

// The second argument is the inside of the "sources" array: JSON objects parted by commas, or an
// empty text for a collection without sources. The name is written unescaped, so it must hold no
// quote or backslash.
QByteArray Collection(const char* name, const char* scenes) {
    return QStringLiteral(R"({"name":"%1","sources":[%2]})")
        .arg(QString::fromUtf8(name), QString::fromUtf8(scenes))
        .toUtf8();
}

// The file name OBS Studio gives a new collection: blanks made "_", other characters but letters and
// digits dropped.
QString ObsFileName(const QString& name) {
    QString file;
    // "Live - A/B" becomes "Live__AB.json": the first blank gives "_", the hyphen is dropped, the
    // second blank gives another "_", and the slash is dropped. Blanks are not merged, which is
    // why two underscores stand side by side.
    for (const QChar c : name) {
        if (c.isSpace()) {
            file += u'_';
        } else if (c.isLetterOrNumber() || c == u'_') {
            file += c;
        }
    }
    return file + ".json";
}

// Gives the entries in the order the combo box holds them, so a comparison with a list checks the
// order too. A combo box without entries gives an empty list.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

} // namespace

// Drives the real form with clicks and keys against files made for the test. A test writes the OBS
// files it needs, calls start() to create and show the form, picks a kind, analyses, and then
// looks at widgets, recorded dialogs or the bytes of the page files. OBS files written after
// start() are expected to be seen at the next Refresh.
class NameKindTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kindsInOrderAndCaptionsNameTheKind_data();
    void kindsInOrderAndCaptionsNameTheKind();
    void kindByKeyboardAndItsChangeEmptiesTheLists();
    void obsCollectionChosenAtStart_data();
    void obsCollectionChosenAtStart();
    void checkOffWithoutObsCollections();
    void rowsCheckedByClickAndSpace();
    void namesOBSLacksMarkedAndFiltered();
    void completerOffersTheKindsNamesOfTheCollection();
    void brokenSceneFixedInOneRunWithARowLeftOut();
    void aFilterIsListedMarkedAndRenamedOnItsSource();

private:
    // The order of these three members matters: they are destroyed from the last to the first, so
    // the form goes before the profile files and the home folder, just as cleanup() does it.
    std::unique_ptr<TestUserHome> home_;
    std::unique_ptr<ProfileTree> tree_;
    // Null until start() is called, and null again after cleanup().
    std::unique_ptr<FormUnderTest> under_;

    // Dereferences under_ without a check, so it may be called after start() and not before.
    TForm1& form() { return *under_->form; }

    // The QVERIFY macros return from this helper and not from the test that called it. The failure
    // is recorded, but the lines after the call still run.
    void writeObs(const QString& relative, const QByteArray& content) {
        const QString path = locations::ObsStudioFolder() + '/' + relative;
        // Checked before anything is written: if the OBS folder did not resolve to a place inside
        // the test's home, the next line would overwrite the settings of the OBS Studio installed
        // on the machine.
        QVERIFY2(path.startsWith(home_->Path()), qPrintable(path));
        QVERIFY(test_support::WriteBytes(path, content));
    }

    // Call it after the OBS files are written, because the tests expect the collection to be
    // chosen as soon as the form is up.
    void start() {
        under_ = std::make_unique<FormUnderTest>();
        form().show();
        QApplication::setActiveWindow(&form());
        // Focus and key events need an active window. Without this wait, the checks of
        // focusWidget() and the key presses in the tests could run before the window system has
        // activated the form.
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        under_->RefreshFrom(tree_->Path("ProfilesV3"));
    }

    // Analyses the profile and clicks the name in the list.
    void listButtonsOf(const QString& name) {
        under_->Analyse();
        under_->PickCurrentName(name);
        // Shows that the click reached the form, so that a later wrong count of rows is not
        // mistaken for a fault of the list.
        QCOMPARE(form().CurrentSceneCollection->text(), name);
    }

    // Clicks the check box of the row at `row` (in the order shown).
    void clickCheckBox(int row) {
        ButtonsView* view = form().ListViewButtons;
        const QModelIndex index = view->model()->index(row, ButtonsView::Chosen);
        QStyleOptionViewItem option;
        // initFrom() also sets the rectangle, to that of the whole viewport, so the rectangle of
        // the cell has to be assigned after it.
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        // Without this feature flag the style would not lay out a check box in the cell, and the
        // rectangle asked for below would not be that of the box.
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        // A hidden column gives an empty cell rectangle, which contains no point, so the test
        // stops here instead of clicking somewhere else in the view.
        QVERIFY(option.rect.contains(box.center()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    }

    // The names the new name field offers once the user clicks into it.
    QStringList offered() {
        QTest::mouseClick(form().NewSceneCollection, Qt::LeftButton);
        if (QApplication::focusWidget() != form().NewSceneCollection) {
            // QVERIFY can't be used in a function that returns a value, as it expands to a plain
            // return. This text takes its place: it matches no expected list, and the failed
            // comparison prints it.
            return {"<the field did not take the focus>"};
        }
        QStringList names;
        // This is the model given to the completer, not the filtered one behind its popup, so the
        // result does not depend on what is typed in the field.
        const QAbstractItemModel* model = form().NewSceneCollection->completer()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            names << model->index(row, 0).data().toString();
        }
        return names;
    }

    // Goes from the top row down in the order shown, so after a sort the positions in the result
    // follow the sorted rows and not the order of the analysis.
    QList<Qt::CheckState> checkStates() {
        QList<Qt::CheckState> states;
        for (int i = 0; i < form().ListViewButtons->topLevelItemCount(); ++i) {
            states << form().ListViewButtons->topLevelItem(i)->checkState(ButtonsView::Chosen);
        }
        return states;
    }
};

// Runs before each test function and before each data row, so every case gets its own home and
// profile. The form is left to start(), which lets a test write the OBS files first.
void NameKindTest::init() {
    home_ = std::make_unique<TestUserHome>();
    tree_ = std::make_unique<ProfileTree>();
    WriteProfile(*tree_);
}

// Runs after a failed test as well. A test may stop before start(), and then under_ is still null,
// which reset() accepts. The form is closed before the files it was pointed at are let go.
void NameKindTest::cleanup() {
    under_.reset();
    tree_.reset();
    home_.reset();
}

// The first column is the entry of the combo box, the second the word expected in the captions.
// They are not always the same but for the case: "Source or input" is called "source" there.
void NameKindTest::kindsInOrderAndCaptionsNameTheKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("word");
    QTest::newRow("scene") << "Scene"
                           << "scene";
    QTest::newRow("source") << "Source or input"
                            << "source";
    QTest::newRow("filter") << "Filter"
                            << "filter";
    QTest::newRow("scene collection again") << "Scene collection"
                                            << "scene collection";
}

void NameKindTest::kindsInOrderAndCaptionsNameTheKind() {
    QFETCH(QString, kind);
    QFETCH(QString, word);
    start();
    QComboBox* kinds = form().KindChoice->ComboBoxNameKind;
    QCOMPARE(kinds->objectName(), QString("ComboBoxNameKind"));
    QCOMPARE(Items(kinds), (QStringList{"Scene collection", "Scene", "Source or input", "Filter"}));
    QCOMPARE(kinds->currentText(), QString("Scene collection"));
    // Today's captions, to the letter, until another kind is chosen.
    QCOMPARE(form().Label5->text(), QString("&Choose the scene collection name to be changed:"));
    QCOMPARE(form().Label3->text(), QString("C&hosen scene collection name to be replaced:"));
    QCOMPARE(form().Label4->text(), QString("&with new scene collection name (enter below):"));

    // This kind is already the current one at the start, so picking it would change nothing and
    // the captions would match without being set again. Going to "Filter" first makes the way back
    // a real change.
    if (kind == "Scene collection") {
        FormUnderTest::Pick(kinds, "Filter");
    }
    FormUnderTest::Pick(kinds, kind);
    QCOMPARE(form().Label5->text(), QString("&Choose the %1 name to be changed:").arg(word));
    QCOMPARE(form().Label3->text(), QString("C&hosen %1 name to be replaced:").arg(word));
    QCOMPARE(form().Label4->text(), QString("&with new %1 name (enter below):").arg(word));
    // The captions differ in length from kind to kind. A width equal to the size hint shows that a
    // label was resized with its new text, neither cutting it off nor keeping the width of a
    // longer one.
    for (QLabel* label : {form().Label5, form().Label3, form().Label4}) {
        QCOMPARE(label->width(), label->sizeHint().width());
    }
    // Label3, Label4 and Button1 stand side by side, so a longer caption must push nothing into
    // its neighbour. "Scene collection" is the longest word and so the hardest case.
    QVERIFY(form().Label3->geometry().right() < form().Label4->x());
    QVERIFY(form().Label4->geometry().right() < form().Button1->x());
}

void NameKindTest::kindByKeyboardAndItsChangeEmptiesTheLists() {
    start();
    listButtonsOf("Gaming");
    QCOMPARE(form().ListViewButtons->topLevelItemCount(), 3);

    // The focused combo takes the arrow keys: the next kind, and the lists of the last analysis go.
    QTest::mouseClick(form().KindChoice->ComboBoxNameKind, Qt::LeftButton);
    // The click opens the list of the combo box, and Escape has to go to that list once it is
    // visible. With the list closed and the focus back on the combo box, the Down key changes the
    // current entry directly.
    QTRY_VERIFY(form().KindChoice->ComboBoxNameKind->view()->isVisible());
    QTest::keyClick(form().KindChoice->ComboBoxNameKind->view(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), form().KindChoice->ComboBoxNameKind);
    QTest::keyClick(form().KindChoice->ComboBoxNameKind, Qt::Key_Down);
    QCOMPARE(form().KindChoice->ComboBoxNameKind->currentText(), QString("Scene"));
    QCOMPARE(form().KindChoice->Kind(), NameKind::Scene);
    QCOMPARE(form().ListBoxSceneCollections->count(), 0);
    QCOMPARE(form().ListViewButtons->topLevelItemCount(), 0);
    QVERIFY(form().CurrentSceneCollection->text().isEmpty());
    QCOMPARE(form().Label5->text(), QString("&Choose the scene name to be changed:"));

    QTest::keyClick(form().KindChoice->ComboBoxNameKind, Qt::Key_Up);
    QCOMPARE(form().KindChoice->Kind(), NameKind::SceneCollection);
    QCOMPARE(form().Label5->text(), QString("&Choose the scene collection name to be changed:"));
}

// A null QByteArray means that the file is not written at all, and an empty "chosen" means that no
// collection may be chosen. The names in "files" must stand in the order the combo box shows them,
// as the test compares the two lists as they are.
void NameKindTest::obsCollectionChosenAtStart_data() {
    QTest::addColumn<QStringList>("files"); // collection names, one file each
    QTest::addColumn<QByteArray>("userIni");
    QTest::addColumn<QByteArray>("globalIni");
    QTest::addColumn<QString>("chosen");
    const QStringList two = {"Gaming", "Talk"};
    // The [General] section comes first, so the row also shows that the name is found in [Basic]
    // when another section stands before it.
    QTest::newRow("the one OBS opens") << two << QByteArray()
                                       << QByteArray("[General]\nName=x\n\n[Basic]\nSceneCollection=Talk\n") << "Talk";
    QTest::newRow("the only one") << QStringList{"Gaming"} << QByteArray() << QByteArray() << "Gaming";
    // A sole collection is expected to be chosen even if the ini file names one that has no file.
    // With two collections, the same ini file leaves the choice to the user, as the row "two, OBS
    // opening a lost one" has it.
    QTest::newRow("the only one, OBS opening a lost one")
        << QStringList{"Gaming"} << QByteArray() << QByteArray("[Basic]\nSceneCollection=Gone\n") << "Gaming";
    QTest::newRow("two, none opened") << two << QByteArray() << QByteArray() << "";
    QTest::newRow("two, OBS opening a lost one")
        << two << QByteArray() << QByteArray("[Basic]\nSceneCollection=Gone\n") << "";
    // Names are compared with their letter case: "talk" does not stand for "Talk", so nothing is
    // chosen.
    QTest::newRow("in another letter case")
        << two << QByteArray() << QByteArray("[Basic]\nSceneCollection=talk\n") << "";
    // OBS Studio 31 keeps the collection in use in user.ini; global.ini holds the one from before the
    // upgrade. The files are named as OBS Studio names them, otherwise than the collections.
    const QStringList renamed = {"Late Show", "Live - A/B"};
    // Names the other collection on purpose. A form that read global.ini although user.ini names a
    // collection would choose "Late Show" and fail the two OBS Studio 31 rows.
    const QByteArray stale = "[Basic]\nSceneCollection=Late Show\nSceneCollectionFile=Late_Show\n";
    // This user.ini starts with a UTF-8 byte order mark, ends its lines with CR LF and gives the
    // file with ".json". The next row has none of the three, and both must lead to "Live - A/B".
    QTest::newRow("OBS Studio 31.1")
        << renamed
        << QByteArray("\xEF\xBB\xBF[Basic]\r\nSceneCollection=Live - A/B\r\nSceneCollectionFile=Live__AB.json\r\n")
        << stale << "Live - A/B";
    QTest::newRow("OBS Studio 31.0") << renamed
                                     << QByteArray(
                                            "[Basic]\nSceneCollection=Live - A/B\nSceneCollectionFile=Live__AB\n")
                                     << stale << "Live - A/B";
    QTest::newRow("OBS Studio 30") << renamed << QByteArray() << stale << "Late Show";
    // Here user.ini exists but has no [Basic] section, so the name has to come from global.ini, as
    // if there were no user.ini.
    QTest::newRow("a user.ini that names none")
        << renamed << QByteArray("[General]\nPregenerate=false\n") << stale << "Late Show";
}

void NameKindTest::obsCollectionChosenAtStart() {
    QFETCH(QStringList, files);
    QFETCH(QByteArray, userIni);
    QFETCH(QByteArray, globalIni);
    QFETCH(QString, chosen);
    // For "Live - A/B" the file is "Live__AB.json" while the JSON inside holds the full name. The
    // list compared below can match only if the form shows the name from the content, not the one
    // of the file.
    for (const QString& name : files) {
        writeObs("basic/scenes/" + ObsFileName(name), Collection(name.toUtf8().constData(), ""));
    }
    if (!userIni.isNull()) {
        writeObs("user.ini", userIni);
    }
    if (!globalIni.isNull()) {
        writeObs("global.ini", globalIni);
    }
    start();
    QComboBox* collections = form().KindChoice->ComboBoxObsCollection;
    QCOMPARE(Items(collections), files);
    // An index below 0 means that nothing is chosen; it is turned into an empty text so that one
    // comparison serves both kinds of row.
    QCOMPARE(collections->currentIndex() < 0 ? QString() : collections->currentText(), chosen);
    QCOMPARE(QFileInfo(form().KindChoice->ObsCollectionFile()).fileName(), chosen.isEmpty() ? "" : ObsFileName(chosen));
    // Only scenes, sources and filters belong to a collection.
    QVERIFY(!collections->isEnabled());
    QVERIFY(!form().ObsCheck->CheckBoxOnlyMissing->isEnabled());
    QVERIFY(form().ObsCheck->LabelObsCheck->isHidden());

    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene");
    QVERIFY(collections->isEnabled());
    // The check box and the note are opposites here: with a collection the box can be used and the
    // note is hidden, without one the box is off and the note is shown.
    QCOMPARE(form().ObsCheck->CheckBoxOnlyMissing->isEnabled(), !chosen.isEmpty());
    QCOMPARE(form().ObsCheck->LabelObsCheck->isHidden(), !chosen.isEmpty());
    // The rows that expect no choice all use the files "Gaming" and "Talk", so "Gaming" is there
    // to be picked. A new row of this sort needs a collection of that name as well.
    if (chosen.isEmpty()) {
        // The user picks one, and the check can be switched on.
        FormUnderTest::Pick(collections, "Gaming");
        QVERIFY(form().ObsCheck->CheckBoxOnlyMissing->isEnabled());
        QVERIFY(form().ObsCheck->LabelObsCheck->isHidden());
        QVERIFY(form().KindChoice->ObsCollectionFile().endsWith("Gaming.json"));
    }
    // A Refresh lists them again and keeps the one chosen.
    const QString before = collections->currentText();
    QTest::mouseClick(form().Refresh, Qt::LeftButton);
    QCOMPARE(collections->currentText(), before);

    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene collection");
    QVERIFY(!collections->isEnabled());
    QVERIFY(!form().ObsCheck->CheckBoxOnlyMissing->isEnabled());
}

void NameKindTest::checkOffWithoutObsCollections() {
    start();
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Source or input");
    QCOMPARE(form().KindChoice->ComboBoxObsCollection->count(), 0);
    QVERIFY(!form().KindChoice->ComboBoxObsCollection->isEnabled());
    QVERIFY(!form().ObsCheck->CheckBoxOnlyMissing->isEnabled());
    // Without a collection the result is an optional that holds no value. This differs from an
    // optional with an empty list, which would be a collection that has no such names.
    QVERIFY(!form().KindChoice->ObsNames());
    // The folder is taken from the same function the program has for it and shown with the
    // separators of the system, so the expected text fits whatever path the test's home has.
    const QString why = QString("OBS Studio's scene collections were not found in %1: the check of names is off.")
                            .arg(QDir::toNativeSeparators(locations::ObsSceneCollectionFolder()));
    QVERIFY(form().ObsCheck->LabelObsCheck->isVisible());
    QCOMPARE(form().ObsCheck->LabelObsCheck->text(), why);
    QCOMPARE(form().ObsCheck->CheckBoxOnlyMissing->toolTip(), why);

    // A collection made meanwhile is found at the next Refresh.
    writeObs("basic/scenes/Gaming.json", Collection("Gaming", R"({"id":"scene","name":"Intro"})"));
    QTest::mouseClick(form().Refresh, Qt::LeftButton);
    QCOMPARE(form().KindChoice->ComboBoxObsCollection->currentText(), QString("Gaming"));
    QVERIFY(form().ObsCheck->CheckBoxOnlyMissing->isEnabled());
    QVERIFY(form().ObsCheck->LabelObsCheck->isHidden());
    QCOMPARE(form().KindChoice->ObsNames(), std::optional(QStringList{"Intro"}));
}

void NameKindTest::rowsCheckedByClickAndSpace() {
    start();
    listButtonsOf("Gaming");
    ButtonsView* view = form().ListViewButtons;
    QCOMPARE(view->topLevelItemCount(), 3);
    QVERIFY(!view->isColumnHidden(ButtonsView::Chosen));
    // Rows start out checked, so a user who touches no box has Replace change everything listed.
    QCOMPARE(checkStates(), QList<Qt::CheckState>(3, Qt::Checked));
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        QVERIFY(view->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable);
    }
    ButtonRows checked = form().CheckedButtonRows();
    QCOMPARE(checked.rows.size(), std::size_t(3));
    QCOMPARE(checked.buttons, 3);
    QCOMPARE(checked.profiles, 1);
    const QString heading = form().LabelButtons->text();
    QCOMPARE(heading, QString("\"Gaming\": 3 buttons in 1 profile"));

    // Sorted by title the middle row is the first button's; its box left unchecked leaves it out.
    QHeaderView* header = view->header();
    // Clicks 10 pixels into the heading of the column, away from its left edge, where a press
    // could drag the border of the section instead of sorting.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(ButtonsView::Title) + 10, header->height() / 2));
    QCOMPARE(view->sortColumn(), int(ButtonsView::Title));
    // Sorted by title the rows are Cam, Out, Wait. The following checks rely on "Out" being in the
    // middle: without it, Cam and Wait remain.
    QCOMPARE(view->topLevelItem(1)->text(ButtonsView::Title), QString("Out"));
    clickCheckBox(1);
    QCOMPARE(checkStates(), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
    checked = form().CheckedButtonRows();
    QCOMPARE(checked.rows.size(), std::size_t(2));
    QCOMPARE(checked.buttons, 2);
    QCOMPARE(checked.otherPairs, 0);
    // In the order the analysis gave them, whatever the sort.
    QCOMPARE(checked.rows[0].title, QString("Cam"));
    QCOMPARE(checked.rows[1].title, QString("Wait"));
    // The line above the list counts what Replace now changes.
    QCOMPARE(form().LabelButtons->text(), heading + ". 2 of 3 rows checked: Replace changes only those.");

    // A click on the box changes the box alone; on the row, it makes the row current, and space
    // checks it again.
    QCOMPARE(view->selectedItems().size(), 0);
    // The click goes 5 pixels from the right end of the row, well away from the check box, so it
    // selects the row without changing its state.
    const QRect middle = view->visualItemRect(view->topLevelItem(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(middle.right() - 5, middle.center().y()));
    QCOMPARE(view->currentItem(), view->topLevelItem(1));
    QCOMPARE(checkStates(), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(checkStates(), QList<Qt::CheckState>(3, Qt::Checked));
    QCOMPARE(form().LabelButtons->text(), heading);

    // With rows selected, space sets them all as the current one was not.
    const QRect first = view->visualItemRect(view->topLevelItem(0));
    const QRect last = view->visualItemRect(view->topLevelItem(2));
    // A click on the last row and a Shift click on the first select the whole range. The three
    // rows are checked at this point, so space, which turns the state of the current row around,
    // must uncheck them together.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(last.right() - 5, last.center().y()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(first.right() - 5, first.center().y()));
    QCOMPARE(view->selectedItems().size(), 3);
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(checkStates(), QList<Qt::CheckState>(3, Qt::Unchecked));
    QVERIFY(form().CheckedButtonRows().rows.empty());
    QCOMPARE(form().LabelButtons->text(), heading + ". No row is checked: Replace changes nothing.");

    // Another name shows its rows checked.
    under_->PickCurrentName("Talk");
    QCOMPARE(checkStates(), QList<Qt::CheckState>(1, Qt::Checked));
    QCOMPARE(form().CheckedButtonRows().buttons, 1);
}

void NameKindTest::namesOBSLacksMarkedAndFiltered() {
    writeObs("basic/scenes/Gaming.json", Collection("Gaming", R"({"id":"scene","name":"Intro"})"));
    start();
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene");
    under_->Analyse();
    QListWidget* names = form().ListBoxSceneCollections;
    // The test needs one name that OBS has and at least one that it lacks; with fewer than two,
    // the loops from row 1 on would check nothing.
    QVERIFY(names->count() >= 2);
    // As the analysis' end gives it the names of the collection: OBS has the first name listed only.
    const QString has = names->item(0)->text();
    // The marks are set by hand here, so the result does not depend on what the analysis found in
    // the collection file. Row 0 counts as known and the rows after it as lost.
    form().MarkNamesObsLacks(QStringList{has, "Elsewhere"});
    const QString lacks = "OBS doesn't have this name in the chosen collection";
    QVERIFY(names->item(0)->toolTip().isEmpty());
    // QIcon has no comparison of its own, so both icons are drawn at the same size and their
    // pixels compared. A row without an icon gives a null image, which differs from the warning.
    const auto warned = [&](int row) {
        const QImage warning = form().style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16).toImage();
        return names->item(row)->icon().pixmap(16).toImage() == warning;
    };
    QVERIFY(!warned(0));
    for (int i = 1; i < names->count(); ++i) {
        QVERIFY(warned(i));
        QCOMPARE(names->item(i)->toolTip(), lacks);
    }

    // The rows of a name OBS lacks say so; those of a name it has say that.
    under_->ClickName(names->item(1));
    ButtonsView* view = form().ListViewButtons;
    QVERIFY(view->topLevelItemCount() > 0);
    QVERIFY(!view->isColumnHidden(ButtonsView::Obs));
    QCOMPARE(view->topLevelItem(0)->text(ButtonsView::Obs), QString("missing"));
    QCOMPARE(view->topLevelItem(0)->toolTip(ButtonsView::Obs), lacks);
    under_->ClickName(names->item(0));
    if (view->topLevelItemCount() > 0) {
        QCOMPARE(view->topLevelItem(0)->text(ButtonsView::Obs), QString("has it"));
    }

    // The filter shows only the names OBS lacks, and all of them again when switched off.
    QVERIFY(form().ObsCheck->CheckBoxOnlyMissing->isEnabled());
    // A check box reacts to clicks on its box and text, not on empty space to the right. Five
    // pixels from the left hits the box even if the widget is wider than its text.
    QTest::mouseClick(form().ObsCheck->CheckBoxOnlyMissing, Qt::LeftButton, {},
                      QPoint(5, form().ObsCheck->CheckBoxOnlyMissing->height() / 2));
    QVERIFY(form().ObsCheck->CheckBoxOnlyMissing->isChecked());
    // Filtered names are hidden and not removed, so the row numbers stay the same with the filter
    // on, and the loops can go on using them.
    QVERIFY(names->item(0)->isHidden());
    for (int i = 1; i < names->count(); ++i) {
        QVERIFY(!names->item(i)->isHidden());
    }
    QTest::mouseClick(form().ObsCheck->CheckBoxOnlyMissing, Qt::LeftButton, {},
                      QPoint(5, form().ObsCheck->CheckBoxOnlyMissing->height() / 2));
    for (int i = 0; i < names->count(); ++i) {
        QVERIFY(!names->item(i)->isHidden());
    }

    // Another collection empties the lists and their marks; the check is off for the collection kind.
    QTest::mouseClick(form().ObsCheck->CheckBoxOnlyMissing, Qt::LeftButton, {},
                      QPoint(5, form().ObsCheck->CheckBoxOnlyMissing->height() / 2));
    // The filter was just switched on again, so this change of kind has to clear the box as well
    // as disable it.
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene collection");
    QVERIFY(!form().ObsCheck->CheckBoxOnlyMissing->isChecked());
    QVERIFY(!form().ObsCheck->CheckBoxOnlyMissing->isEnabled());
    QCOMPARE(names->count(), 0);
    QVERIFY(view->isColumnHidden(ButtonsView::Obs));
}

void NameKindTest::completerOffersTheKindsNamesOfTheCollection() {
    writeObs("basic/scenes/Gaming.json",
             Collection("Gaming", R"({"id":"scene","name":"Intro","filters":[{"name":"Blur"}]},)"
                                  R"({"id":"v4l2_input","name":"Cam","filters":[{"name":"Crop"}]})"));
    writeObs("basic/scenes/Talk.json", Collection("Talk", R"({"id":"scene","name":"Desk"})"));
    // There are two collections, so without this line none would be chosen at the start, and the
    // scene and filter names of "Gaming" would not be offered.
    writeObs("global.ini", "[Basic]\nSceneCollection=Gaming\n");
    start();
    // For the scene collection kind the names offered are those of the collections themselves,
    // whichever one is chosen.
    QCOMPARE(offered(), (QStringList{"Gaming", "Talk"}));
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene");
    QCOMPARE(offered(), QStringList{"Intro"});
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Filter");
    // With no name picked yet, the filters of the whole collection are offered: "Blur" sits on the
    // scene and "Crop" on the camera input.
    QCOMPARE(offered(), (QStringList{"Blur", "Crop"}));
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Source or input");
    QVERIFY(offered().contains("Cam"));
    // The collection is changed while the kind is still "Source or input". "Desk" alone afterwards
    // shows that the names of "Gaming" are gone.
    FormUnderTest::Pick(form().KindChoice->ComboBoxObsCollection, "Talk");
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene");
    QCOMPARE(offered(), QStringList{"Desk"});
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc file has to be included here,
// after the class. The two tests defined below are declared in the class and run like the others.
QTEST_MAIN(NameKindTest)
#include "name_kind_test.moc"

// A scene renamed in OBS: the analysis marks the name OBS's collection lost, the filter lists it
// alone, a click lists its buttons, and Replace changes the rows left checked and no other pair.
void NameKindTest::brokenSceneFixedInOneRunWithARowLeftOut() {
    writeObs("global.ini", "[Basic]\r\nSceneCollection=Gaming\r\n");
    // The profile uses Intro, Outro and Lobby. This collection has Outro and Lobby but "Opening"
    // in place of "Intro", so just one listed name is lost.
    writeObs("basic/scenes/Gaming.json",
             Collection("Gaming", R"({"id":"scene","name":"Opening"},{"id":"scene","name":"Outro"},)"
                                  R"({"id":"scene","name":"Lobby"})"));
    // "Intro" does exist in this other collection. The mark expected below therefore shows that
    // names are checked against the chosen collection and not against all of them.
    writeObs("basic/scenes/Talk.json", Collection("Talk", R"({"id":"scene","name":"Intro"})"));
    // A second page: "Intro" on a scene button that names no collection, and on one of "Talk".
    const QString page = tree_->Path("ProfilesV3/ABCDEF01-0000-4000-8000-00000000000A.sdProfile/Profiles/"
                                     "11111111-0000-4000-8000-000000000002/manifest.json");
    const QByteArray second = R"({"Controllers":[{"Actions":{"0,0":)" +
                              Button("com.elgato.obsstudio.scene", R"("scene":"Intro")", "Go") + R"(,"1,0":)" +
                              Button("com.elgato.obsstudio.source", R"("collection":"Talk","scene":"Intro")", "Other") +
                              R"(},"Type":"Keypad"}]})";
    // The profile's manifest still lists the first page alone, yet the test expects the "Go"
    // button of this page in the list, so pages have to be found by their folders.
    QVERIFY(test_support::WriteBytes(page, second));
    const QString first = tree_->Path("ProfilesV3/ABCDEF01-0000-4000-8000-00000000000A.sdProfile/Profiles/"
                                      "11111111-0000-4000-8000-000000000001/manifest.json");
    const QByteArray firstBefore = test_support::ReadBytes(first);
    start();
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene");
    QCOMPARE(form().KindChoice->ComboBoxObsCollection->currentText(), QString("Gaming"));
    under_->Analyse();

    QListWidget* names = form().ListBoxSceneCollections;
    QStringList listed;
    for (int i = 0; i < names->count(); ++i) {
        listed << names->item(i)->text();
    }
    QCOMPARE(listed, (QStringList{"Intro", "Outro", "Lobby"})); // not "Intro" of "Talk" a second time
    QTest::mouseClick(form().ObsCheck->CheckBoxOnlyMissing, Qt::LeftButton, {},
                      QPoint(5, form().ObsCheck->CheckBoxOnlyMissing->height() / 2));
    QVERIFY(!names->item(0)->isHidden());
    QVERIFY(names->item(1)->isHidden() && names->item(2)->isHidden());

    under_->ClickName(names->item(0));
    ButtonsView* view = form().ListViewButtons;
    QCOMPARE(view->topLevelItemCount(), 2); // the "Gaming" source button and the one that names none
    QCOMPARE(view->topLevelItem(0)->text(ButtonsView::Obs), QString("missing"));
    // Leave out the button that names no collection: it may switch another OBS's scene.
    int noCollection = -1;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (view->topLevelItem(i)->text(ButtonsView::Title) == "Go") {
            noCollection = i;
        }
    }
    QVERIFY(noCollection >= 0);
    // Each row says which key holds the name and which collection its settings name, if any.
    QVERIFY(!view->isColumnHidden(ButtonsView::Key) && !view->isColumnHidden(ButtonsView::Collection));
    QCOMPARE(view->topLevelItem(noCollection)->text(ButtonsView::Key), QString("scene"));
    QCOMPARE(view->topLevelItem(noCollection)->text(ButtonsView::Collection), QString("none named"));
    // There are exactly two rows, so 1 - noCollection is the other one: 1 for 0 and 0 for 1.
    QCOMPARE(view->topLevelItem(1 - noCollection)->text(ButtonsView::Collection), QString("Gaming"));
    clickCheckBox(noCollection);
    // A scene that the chosen collection lacks is warned about, and No there changes nothing.
    under_->dialogs->answers = {false};
    under_->Replace("Opening Act");
    QCOMPARE(under_->dialogs->shown.back().kind, TestDialogs::Shown::Warning);
    QCOMPARE(under_->dialogs->shown.back().text,
             QString("OBS Studio's scene collection \"Gaming\" has no scene named \"Opening Act\".\r\n\r\n"
                     "Ok to continue?"));
    QCOMPARE(test_support::ReadBytes(first), firstBefore);
    // Forgets the dialogs of the refused run, so that the count of confirmations below covers the
    // second Replace alone.
    under_->dialogs->shown.clear();
    under_->Replace("Opening");
    QStringList confirmations;
    for (const auto& shown : under_->dialogs->shown) {
        if (shown.kind == TestDialogs::Shown::Confirmation) {
            confirmations << shown.text;
        }
    }
    QCOMPARE(confirmations.size(), 1);
    // Two rows are listed but "Go" is unchecked, so the confirmation has to count one button. The
    // "Intro" of "Talk" was not listed and is not counted either.
    QVERIFY2(confirmations[0].contains("1 button in 1 profile will change."), qPrintable(confirmations[0]));
    const QStringList messages = under_->dialogs->messages();
    QVERIFY2(messages.last().contains("1 pair changed: 1 button retargeted"), qPrintable(messages.join(" | ")));

    // The expected file is made from the old bytes with one text exchanged, so the comparison also
    // fails if spacing or the order of keys changed. The text occurs once in the page, which
    // matters because replace() changes each occurrence.
    QByteArray firstAfter = firstBefore;
    firstAfter.replace(R"("scene":"Intro")", R"("scene":"Opening")");
    QCOMPARE(test_support::ReadBytes(first), firstAfter);
    QCOMPARE(test_support::ReadBytes(page), second); // the unchecked row and the other collection's
}

// OBS Studio names filters per source: the list shows each filter with its source, the mark and the
// names offered are those of that source, and Replace leaves the same filter name on another source.
void NameKindTest::aFilterIsListedMarkedAndRenamedOnItsSource() {
    writeObs("user.ini", "[Basic]\nSceneCollection=Gaming\nSceneCollectionFile=Gaming.json\n");
    writeObs("global.ini", "[Basic]\nSceneCollection=Gaming\n");
    // "Mic/Aux" has no filter "Compressor", while "Desktop Audio" and "Music" each have one. A
    // check by filter name alone would find it in the collection and miss the lost one.
    writeObs("basic/scenes/Gaming.json",
             Collection("Gaming", R"({"id":"wasapi_input_capture","name":"Mic/Aux",)"
                                  R"("filters":[{"name":"Noise Gate"},{"name":"Mic Comp"}]},)"
                                  R"({"id":"wasapi_output_capture","name":"Desktop Audio",)"
                                  R"("filters":[{"name":"Compressor"}]},)"
                                  R"({"id":"ffmpeg_source","name":"Music","filters":[{"name":"Compressor"}]})"));
    const QString page = tree_->Path("ProfilesV3/ABCDEF01-0000-4000-8000-00000000000A.sdProfile/Profiles/"
                                     "11111111-0000-4000-8000-000000000001/manifest.json");
    // In a raw string the backslash stays, so the file holds "Mic\/Aux", which JSON reads as
    // "Mic/Aux". The third button has other keys for the same two things, filterName and
    // sourceName, and must be listed in the same way.
    const QByteArray before =
        R"({"Controllers":[{"Actions":{"0,0":)" +
        Button("com.elgato.obsstudio.filter.state", R"("filter":"Compressor","source":"Mic\/Aux")", "Mic") +
        R"(,"1,0":)" +
        Button("com.elgato.obsstudio.filter.state", R"("filter":"Compressor","source":"Desktop Audio")", "Desk") +
        R"(,"2,0":)" +
        Button("com.barraider.obstools.filtertoggle", R"("filterName":"Compressor","sourceName":"Music")", "Music") +
        R"(},"Type":"Keypad"}]})";
    // Overwrites the page that init() wrote, so the four buttons of WriteProfile() are gone and
    // three names are listed.
    QVERIFY(test_support::WriteBytes(page, before));
    start();
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Filter");
    QCOMPARE(form().KindChoice->ComboBoxObsCollection->currentText(), QString("Gaming"));
    under_->Analyse();

    QListWidget* names = form().ListBoxSceneCollections;
    QCOMPARE(names->count(), 3);
    QCOMPARE(names->item(0)->text(), QString("Compressor on Mic/Aux"));
    QCOMPARE(names->item(1)->text(), QString("Compressor on Desktop Audio"));
    QCOMPARE(names->item(2)->text(), QString("Compressor on Music"));
    // The microphone's filter was renamed in OBS; the others, of the same name, keep it.
    QCOMPARE(names->item(0)->toolTip(), kObsLacksNameTip);
    QVERIFY(names->item(1)->toolTip() != kObsLacksNameTip);
    QVERIFY(names->item(2)->toolTip() != kObsLacksNameTip);

    under_->ClickName(names->item(0));
    QCOMPARE(form().CurrentSceneCollection->text(), QString("Compressor on Mic/Aux"));
    QCOMPARE(form().ListViewButtons->topLevelItemCount(), 1);
    QCOMPARE(form().ListViewButtons->topLevelItem(0)->text(ButtonsView::Title), QString("Mic"));
    // With a name picked, the offer narrows to the filters of its source: "Compressor", which the
    // other two sources have, must not appear.
    QCOMPARE(offered(), (QStringList{"Noise Gate", "Mic Comp"}));
    // The click in offered() may have opened the completer's popup, which would take the next
    // mouse and key events. If it is open, it is closed and waited for before Replace is used.
    if (QWidget* popup = form().NewSceneCollection->completer()->popup(); popup->isVisible()) {
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
    }
    under_->Replace("Mic Comp");
    const QStringList messages = under_->dialogs->messages();
    QVERIFY2(messages.last().contains("1 pair changed: 1 button retargeted"), qPrintable(messages.join(" | ")));

    QByteArray after = before;
    // The source is part of the exchanged text, so the expected file changes the first button and
    // leaves "Compressor" on "Desktop Audio" and "Music". The escaped slash stays in it too:
    // Replace must not rewrite the source while changing the filter beside it.
    after.replace(R"("filter":"Compressor","source":"Mic\/Aux")", R"("filter":"Mic Comp","source":"Mic\/Aux")");
    QCOMPARE(test_support::ReadBytes(page), after);
}
