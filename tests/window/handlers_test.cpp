// The small handlers, the re-entry guard and the default error report around handlers.
#include "form_under_test.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The question names the folder in the field when it is asked.
QString SelectFolderQuestion(const QString& folder) {
    // The whole wording is spelled out because the test compares the dialog's text exactly; a
    // changed word in the window has to be changed here as well.
    return "Be careful! Streamdeck assigns folder names automatically. The main profile is stored here in \"" + folder +
           "\", and if you create additional pages (aka \"folders\") with the stream deck software, the resulting "
           "additional profiles will be stored as subdirectories below with their cryptic names. Continue choosing "
           "another folder?";
}

} // namespace

// Exercises the handlers through clicks, keys and direct calls, with scripted dialogs answering in
// place of a user. Each test sets up a FormUnderTest, triggers a handler and reads the outcome
// from the controls and from the record of dialogs shown. The last two tests cover
// TForm1::BusyGuard, which lets one workflow run at a time: it disables the command controls while
// held, and handlers that find it taken return without doing anything. One holds the guard
// directly, the other lets a real discovery hold it while queued calls arrive.
class HandlersTest : public QObject {
    Q_OBJECT

private slots:
    void selectFolder_data();
    void selectFolder();
    void loggingSwitchShowsLogView();
    void showJsonShowsBothViews();
    void sceneCollectionClickTakesName();
    void workflowGuardRefusesSecondWorkflow();
    void refreshWhileDiscoveryPumpsIsRefused();
};

void HandlersTest::selectFolder_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("picked"); // "" cancels the picker
    QTest::addColumn<QString>("expectedField");
    QTest::addColumn<QStringList>("expectedProfiles");
    QTest::addColumn<int>("expectedDialogs");
    // Only the question is shown, and the list still has what was discovered before the field was
    // changed.
    QTest::newRow("answered No: no picker, no refresh") << false << ""
                                                        << "typed" << QStringList{"Before"} << 1;
    // Cancelling the picker does not cancel the handler: it refreshes from the typed folder, so
    // the list changes from Before to Typed. The two dialogs are the question and the picker.
    QTest::newRow("picker cancelled: refresh from the field") << true << ""
                                                              << "typed" << QStringList{"Typed"} << 2;
    QTest::newRow("folder picked") << true << "picked"
                                   << "picked" << QStringList{"Picked"} << 2;
}

void HandlersTest::selectFolder() {
    QFETCH(bool, answer);
    QFETCH(QString, picked);
    QFETCH(QString, expectedField);
    QFETCH(QStringList, expectedProfiles);
    QFETCH(int, expectedDialogs);

    ProfileTree tree;
    tree.Profile("before/P", R"({"name":"Before"})");
    tree.Profile("typed/P", R"({"name":"Typed"})");
    tree.Profile("picked/P", R"({"name":"Picked"})");
    FormUnderTest form;
    // Fills the list from another folder first, so that a refresh can be told from no refresh.
    form.RefreshFrom(tree.Path("before"));
    // Typing a folder discovers nothing by itself.
    form->Edit1->setText(tree.Path("typed"));
    QCOMPARE(form.ProfileNames(), QStringList{"Before"});

    // Must be set before the click, since the handler asks during it.
    form.dialogs->answers = {answer};
    if (!picked.isEmpty()) {
        // Left unset for an empty name, which is how the scripted picker reports a cancel.
        form.dialogs->pickedFolders = {tree.Path(picked)};
    }
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    const auto& shown = form.dialogs->shown;
    QCOMPARE(int(shown.size()), expectedDialogs);
    QCOMPARE(shown[0].kind, TestDialogs::Shown::Confirmation);
    // The question is expected with the bare name "typed", while the field and the picker's start
    // are compared with the path from the tree.
    QCOMPARE(shown[0].text, SelectFolderQuestion("typed"));
    // A second record exists only if the picker was opened; without this check the "No" row would
    // read past the end.
    if (expectedDialogs > 1) {
        QCOMPARE(shown[1].kind, TestDialogs::Shown::FolderPicker);
        QCOMPARE(shown[1].text, QString("Test"));
        QCOMPARE(form.dialogs->lastPickerStart, tree.Path("typed"));
    }
    QCOMPARE(form->Edit1->text(), tree.Path(expectedField));
    QCOMPARE(form.ProfileNames(), expectedProfiles);
    // The guard has to be free again on each of the three ways through the handler.
    QVERIFY(!form->Busy());
}

void HandlersTest::loggingSwitchShowsLogView() {
    FormUnderTest form;
    // The window has to be on screen, because isVisible is false for a child of a window that is
    // not shown.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    QVERIFY(!form->CheckBox2->isChecked());
    QVERIFY(!form->Logmemo->isVisible());

    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    QVERIFY(form->CheckBox2->isChecked());
    QVERIFY(form->Logmemo->isVisible());

    form->CheckBox2->setFocus();
    // Space must have the same effect as the mouse, so the log view has to follow the state of the
    // box and not the mouse event.
    QTest::keyClick(form->CheckBox2, Qt::Key_Space);
    QVERIFY(!form->CheckBox2->isChecked());
    QVERIFY(!form->Logmemo->isVisible());

    QTest::keyClick(form->CheckBox2, Qt::Key_Space);
    QVERIFY(form->Logmemo->isVisible());
}

void HandlersTest::showJsonShowsBothViews() {
    FormUnderTest form;
    // The window is never shown in this test, so isHidden is used: it tells whether the widget
    // itself was hidden, whatever its parent's state. The switch B is hidden as well, but click()
    // still toggles it.
    QVERIFY(form->B->isHidden());
    QVERIFY(form->Memo1->isHidden());
    QVERIFY(form->Memo2->isHidden());
    form->B->click();
    QVERIFY(!form->Memo1->isHidden());
    QVERIFY(!form->Memo2->isHidden());
    form->B->click();
    QVERIFY(form->Memo1->isHidden());
    QVERIFY(form->Memo2->isHidden());
}

void HandlersTest::sceneCollectionClickTakesName() {
    FormUnderTest form;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    QListWidget* list = form->ListBoxSceneCollections;
    list->addItems({"Streaming", "Recording", "Podcast"});

    // A click with nothing selected and no entry under the mouse changes nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    QCOMPARE(form->CurrentSceneCollection->text(), QString());

    // Item rectangles are in viewport coordinates, so the click has to go to the viewport and not
    // to the list widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(form->CurrentSceneCollection->text(), QString("Recording"));

    // Moving the selection by keyboard alone leaves the field alone.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    // Proves that the selection did move, otherwise the unchanged field below would mean nothing.
    QCOMPARE(list->currentItem()->text(), QString("Podcast"));
    QCOMPARE(form->CurrentSceneCollection->text(), QString("Recording"));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(form->CurrentSceneCollection->text(), QString("Streaming"));
}

void HandlersTest::workflowGuardRefusesSecondWorkflow() {
    ProfileTree tree;
    tree.Profile("P", R"({"name":"Kept"})");
    // Two levels below the root, so the first refresh does not find it; it turns up once the field
    // names "other".
    tree.Profile("other/Q", R"({"name":"Other"})");
    FormUnderTest form;
    form.RefreshFrom(tree.Path());
    // These controls start or feed a workflow and must be disabled while one runs.
    const QList<QWidget*> commands = {form->Edit1,
                                      form->Button3,
                                      form->Refresh,
                                      form->ComboBoxProfiles_new,
                                      form->Button4,
                                      form->ListBoxSceneCollections,
                                      form->NewSceneCollection,
                                      form->Button1};
    // These stay enabled during a workflow.
    const QList<QWidget*> alwaysUsable = {form->Button2, form->CheckBox2, form->CheckBox1};
    {
        // The guard holds the form until the end of this block, when its destructor lets go.
        TForm1::BusyGuard running(*form);
        QVERIFY(running);
        QVERIFY(form->Busy());
        for (QWidget* w : commands) {
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        }
        for (QWidget* w : alwaysUsable) {
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        }

        // A second guard on the same form is false and holds nothing. It is destroyed before the
        // first, as locals go in reverse order.
        TForm1::BusyGuard second(*form);
        QVERIFY(!second);
        form->Edit1->setText(tree.Path("other"));
        // The handlers are called directly because disabled buttons would ignore a click and the
        // guard itself would go untested.
        form->RefreshClick();
        form->Button3Click();
        // The field already names "other", so a refresh that got through would have replaced Kept.
        QCOMPARE(form.ProfileNames(), QStringList{"Kept"});
        // Button3Click has to give up before it asks its question.
        QVERIFY(form.dialogs->shown.empty());
    }
    QVERIFY(!form->Busy());
    for (QWidget* w : commands) {
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    }
    form->RefreshClick();
    // The same call with the same field now works, which shows that only the guard had held it
    // back.
    QCOMPARE(form.ProfileNames(), QStringList{"Other"});
}

// While a discovery's log lines pump events, a Refresh that arrives is refused, so the running
// discovery finishes alone with its own manifest list.
void HandlersTest::refreshWhileDiscoveryPumpsIsRefused() {
    ProfileTree tree;
    tree.Profile("A", R"({"name":"A"})");
    tree.Profile("B", R"({"name":"B"})");
    tree.Profile("C", R"({"name":"C"})");
    FormUnderTest form;
    // Needed for the test to work at all: the log lines are what lets events in while the
    // discovery runs.
    form->CheckBox2->setChecked(true);
    form->Edit1->setText(tree.Path());

    int attempts = 0;
    for (int i = 0; i < 3; ++i) {
        // Queued calls wait until events are processed, so they are delivered in the middle of the
        // discovery started below and not here.
        QMetaObject::invokeMethod(
            form.form.get(),
            [&] {
                ++attempts;
                form->Refresh->click(); // a disabled button ignores it
                form->RefreshClick();   // and the guard refuses the handler itself
            },
            Qt::QueuedConnection);
    }
    QTest::mouseClick(form->Refresh, Qt::LeftButton);

    // The three calls have already run, so the refusals were really put to the test.
    QCOMPARE(attempts, 3);
    QStringList found;
    for (const QString& line : form.LogLines()) {
        if (line.contains("Found stream deck profile: ")) {
            found << line.section("Found stream deck profile: ", 1);
        }
    }
    // The order found is the file system's, so the names are sorted before comparing.
    found.sort();
    // One line per profile; a second discovery that slipped in would have logged names again.
    QCOMPARE(found, (QStringList{"A", "B", "C"}));
    QCOMPARE(form->ComboBoxProfiles_new->Count(), 3);
    QVERIFY(form.dialogs->shown.empty());
    QVERIFY(form->Refresh->isEnabled());
}

QTEST_MAIN(HandlersTest)
#include "handlers_test.moc"
