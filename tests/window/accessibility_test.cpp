// The window for a screen reader and for the keyboard alone: every control named (by its label, or
// by a name of its own) through Qt's accessibility interfaces, the button list's rows read as
// sentences, mnemonics unique and reaching their controls, Enter pressing the focused button, and
// Enter in the new name field asking to Replace.
#include "form_under_test.h"

#include "obs_collection_file.h"
#include "user_home.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QSplitter>
#include <map>

namespace {

QByteArray Action(const QString& name, const QString& settings, const QString& title,
                  const QString& uuid = QStringLiteral("com.elgato.obsstudio.source")) {
    return QStringLiteral(R"({"Name":"%1","Settings":{%2},"State":0,"States":[{"Title":"%3"}],"UUID":"%4"})")
        .arg(name, settings, title, uuid)
        .toUtf8();
}

// A ProfilesV3 profile of one page.
void WriteProfile(const ProfileTree& tree, int n, const QString& name, const QByteArray& actions) {
    const QString page = QStringLiteral("1111111%1-0000-4000-8000-000000000001").arg(n);
    const QString folder = QStringLiteral("ProfilesV3/ABCDEF0%1-0000-4000-8000-00000000000A.sdProfile/").arg(n);
    tree.Write(folder + "manifest.json",
               QStringLiteral(R"({"Device":{"Model":"20GBA9901","UUID":""},"Name":"%1","Pages":{"Current":"%2",)"
                              R"("Default":"%2","Pages":["%2"]},"Version":"3.0"})")
                   .arg(name, page)
                   .toUtf8());
    tree.Write(folder + "Profiles/" + page.toUpper() + "/manifest.json",
               R"({"Controllers":[{"Actions":{)" + actions + R"(},"Type":"Keypad"}],"Icon":"","Name":""})");
}

// A source's visibility, in the scene "Intro" of the collection "Main Show".
const QString kIntro = QStringLiteral(R"("collection":"Main Show","scene":"Intro","source":"Camera")");

// "Gaming": a scene button and a multi-action with the scene in its second step; "Tom & Jerry":
// one scene button without a title.
void WriteProfiles(const ProfileTree& tree) {
    const QByteArray multiAction = R"({"Name":"Multi Action","Settings":{},"States":[{"Title":"Go"}],)"
                                   R"("UUID":"com.elgato.streamdeck.multiactions","Actions":[{"Actions":[)" +
                                   Action("Delay", R"("delay":5)", {}, "com.elgato.streamdeck.multiactions.delay") +
                                   "," + Action("Scene", kIntro, {}) + "]}]}";
    WriteProfile(tree, 1, "Gaming", R"("3,1":)" + Action("Scene", kIntro, "Show") + R"(,"0,0":)" + multiAction);
    WriteProfile(tree, 2, "Tom & Jerry", R"("0,0":)" + Action("Scene", kIntro, {}));
}

QString WithoutMnemonic(QString text) {
    return text.replace("&&", QString(QChar(0))).remove('&').replace(QChar(0), '&');
}

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The labels that name a control on this platform: where a combo box names itself by its value
// (Linux), its label names it through the relation.
QStringList LabelsOf(QAccessibleInterface* control) {
    QStringList labels;
    for (const auto& [label, relation] : control->relations(QAccessible::Label)) {
        labels << label->text(QAccessible::Name);
    }
    return labels;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void noShownControlWithoutAName();
    void buttonListRowsReadAsSentences();
    void mnemonicsAreUniqueAndReachTheirControls();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterInTheNewNameFieldAsksToReplace_data();
    void enterInTheNewNameFieldAsksToReplace();
    void enterChoosesTheNameUnderTheCursor();

private:
    std::unique_ptr<TestUserHome> home_;
    std::unique_ptr<ProfileTree> tree_;
    std::unique_ptr<FormUnderTest> under_;

    TForm1& form() { return *under_->form; }

    // Tabs from the folder field until `target` has the focus, as a user reaches it.
    bool TabTo(QWidget* target) {
        form().Edit1->setFocus();
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return QApplication::focusWidget() == target;
    }
};

void AccessibilityTest::init() {
    home_ = std::make_unique<TestUserHome>();
    tree_ = std::make_unique<ProfileTree>();
    WriteProfiles(*tree_);
    for (const QString name : {"Main Show", "New Show"}) {
        QVERIFY(test_support::WriteBytes(test_support::ObsCollectionFile(name),
                                         QStringLiteral(R"({"name":"%1","sources":[]})").arg(name).toUtf8()));
    }
    under_ = std::make_unique<FormUnderTest>();
    form().show();
    QApplication::setActiveWindow(&form());
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    under_->RefreshFrom(tree_->Path("ProfilesV3"));
    QCOMPARE(under_->ProfileNames(), (QStringList{"Gaming", "Tom & Jerry"}));
}

void AccessibilityTest::cleanup() {
    under_.reset();
    tree_.reset();
    home_.reset();
}

// Each control's role and name as a screen reader gets them, and a description where the caption
// does not say it all (a tooltip serves as one). A combo box is also named by its label's relation,
// as Linux's screen readers name it.
void AccessibilityTest::everyControlIsNamed_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name"); // for a combo box, its label's
    QTest::addColumn<bool>("described");
    const auto row = [](const char* control, QAccessible::Role role, const QString& name, bool described) {
        QTest::newRow(control) << control << int(role) << name << described;
    };
    row("Edit1", QAccessible::EditableText, "Stream Deck profile path", false);
    row("Button3", QAccessible::Button, "Select folder", true);
    row("Refresh", QAccessible::Button, "Refresh", true);
    row("Button2", QAccessible::Button, "Explore", true);
    row("CheckBox2", QAccessible::CheckBox, "Logging", true);
    row("CheckBox1", QAccessible::CheckBox, "Verbose logging", true);
    row("ComboBoxProfiles_new", QAccessible::ComboBox, "Select StreamDeck profile:", true);
    row("CheckBoxAllProfiles", QAccessible::CheckBox, "All profiles", true);
    row("ComboBoxNameKind", QAccessible::ComboBox, "Rename:", true);
    row("ComboBoxObsCollection", QAccessible::ComboBox, "In OBS:", true);
    row("ButtonObsFolder", QAccessible::Button, "OBS folder…", true);
    row("Button4", QAccessible::Button, "Analyze Gaming", true);
    row("ListBoxSceneCollections", QAccessible::List, "Names found", true);
    row("CheckBoxOnlyMissing", QAccessible::CheckBox, "Only names OBS doesn't have", true);
    // Shown once renames are found in OBS Studio (renames_found_test reads their rows).
    row("ListViewRenames", QAccessible::Tree, "Renamed in OBS Studio", true);
    row("ButtonFixRenames", QAccessible::Button, "Fix checked", true);
    row("ListViewButtons", QAccessible::Tree,
        "Analyze a profile, then choose a scene collection name: the buttons that use it are listed here.", true);
    row("CurrentSceneCollection", QAccessible::EditableText, "Chosen scene collection name to be replaced:", true);
    row("NewSceneCollection", QAccessible::EditableText, "with new scene collection name (enter below):", true);
    row("Button1", QAccessible::Button, "Replace", true);
    row("ButtonRestore", QAccessible::Button, "Restore backup…", true);
    row("Logmemo", QAccessible::EditableText, "Log", false);
    row("ProgressBar", QAccessible::ProgressBar, "Progress", false);
    row("Image1", QAccessible::Graphic, "Quorvel", false);
    row("SizeGrip1", QAccessible::Grip, "Size grip", false);
    row("Label2", QAccessible::StaticText, "Select StreamDeck profile:", false);
}

void AccessibilityTest::everyControlIsNamed() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, described);
    auto* widget = form().findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* accessible = Accessible(widget);
    QVERIFY(accessible);
    QCOMPARE(int(accessible->role()), role);
    if (role == QAccessible::ComboBox) {
        QCOMPARE(LabelsOf(accessible), QStringList{name});
        QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
    } else {
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }
    QCOMPARE(!accessible->text(QAccessible::Description).isEmpty(), described);
}

// Whatever the window shows (the views with logging on, a chosen name's buttons, the OBS choices),
// nothing that takes the focus or says something goes without a name.
void AccessibilityTest::noShownControlWithoutAName() {
    QTest::mouseClick(form().CheckBox2, Qt::LeftButton, {}, QPoint(5, 5));
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene");
    FormUnderTest::Pick(form().KindChoice->ComboBoxObsCollection, "Main Show");
    under_->Analyse("Gaming");
    under_->PickCurrentName("Intro");
    QCOMPARE(form().ListViewButtons->topLevelItemCount(), 2);
    QStringList unnamed;
    for (QWidget* widget : form().findChildren<QWidget*>()) {
        if (!widget->isVisible() || qobject_cast<QAbstractItemView*>(widget->parentWidget()) ||
            widget->inherits("QScrollBar") || widget->inherits("QSplitterHandle")) {
            continue;
        }
        QAccessibleInterface* accessible = Accessible(widget);
        const bool control = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QLabel*>(widget) ||
                             qobject_cast<QProgressBar*>(widget) || qobject_cast<QSizeGrip*>(widget);
        if (control && accessible->text(QAccessible::Name).isEmpty() && LabelsOf(accessible).isEmpty()) {
            unnamed << widget->objectName() + " (" + widget->metaObject()->className() + ")";
        }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

// A row is read from its check box's cell as one sentence of the columns shown and whether it is
// checked; the other cells read their own texts, and the check box's column has a header to say.
void AccessibilityTest::buttonListRowsReadAsSentences() {
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene");
    FormUnderTest::Pick(form().KindChoice->ComboBoxObsCollection, "Main Show");
    QTest::mouseClick(form().CheckBoxAllProfiles, Qt::LeftButton, {}, QPoint(5, 5));
    under_->Analyse();
    under_->PickCurrentName("Intro");
    ButtonsView* view = form().ListViewButtons;
    QCOMPARE(view->topLevelItemCount(), 3);
    QAccessibleTableInterface* table = Accessible(view)->tableInterface();
    QVERIFY(table);
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        rows << table->cellAt(row, ButtonsView::Chosen)->text(QAccessible::Name);
    }
    QCOMPARE(rows, (QStringList{"Profile Gaming, page 1, button 0,0 Keypad, Scene, Multi Action, step 2 of 2, key "
                                "scene, collection Main Show, title Go, OBS doesn't have this name in the chosen "
                                "collection, checked",
                                "Profile Gaming, page 1, button 3,1 Keypad, Scene, key scene, collection Main "
                                "Show, title Show, OBS doesn't have this name in the chosen collection, checked",
                                "Profile Tom & Jerry, page 1, button 0,0 Keypad, Scene, key scene, collection Main "
                                "Show, no title, OBS doesn't have this name in the chosen collection, checked"}));
    QCOMPARE(table->cellAt(1, ButtonsView::Title)->text(QAccessible::Name), "Show");
    // The header's cells come first among the list's children.
    QCOMPARE(Accessible(view)->child(ButtonsView::Chosen)->text(QAccessible::Name), "Replace");
    // Checked or not is the cell's state, as for any check box.
    QVERIFY(table->cellAt(0, ButtonsView::Chosen)->state().checked);

    // The list is named by the line above it, which follows the rows checked.
    QCOMPARE(Accessible(view)->text(QAccessible::Name), form().LabelButtons->text());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->topLevelItem(0)).center());
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(!table->cellAt(0, ButtonsView::Chosen)->state().checked);
    QVERIFY(table->cellAt(0, ButtonsView::Chosen)->text(QAccessible::Name).endsWith(", not checked"));
    QVERIFY2(form().LabelButtons->text().contains("2 of 3 rows checked"), qPrintable(form().LabelButtons->text()));
    QCOMPARE(Accessible(view)->text(QAccessible::Name), form().LabelButtons->text());
}

// Every label of a control and every button and switch has an Alt+letter of its own, whatever the
// captions say (the analyse button names the profile, the labels the kind of name); a label's moves
// to its control, a button's presses it.
void AccessibilityTest::mnemonicsAreUniqueAndReachTheirControls() {
    const auto check = [this](const char* when) {
        std::map<QString, QObject*> owners;
        QStringList faults;
        for (QWidget* widget : form().findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(widget);
            auto* button = qobject_cast<QAbstractButton*>(widget);
            if (!widget->isVisible() || (!button && !(label && label->buddy()))) {
                continue;
            }
            const QString text = button ? button->text() : label->text();
            const QString key = QKeySequence::mnemonic(text).toString();
            if (key.isEmpty()) {
                faults << widget->objectName() + " has none";
            } else if (!owners.emplace(key, widget).second) {
                faults << key + " twice: " + owners[key]->objectName() + ", " + widget->objectName();
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QString(when) + ": " + faults.join("; ")));
        QVERIFY2(owners.size() >= 18, qPrintable(QString(when) + ": " + QString::number(owners.size())));
    };
    check("at the start");
    // A "&" in the profile's name is shown as one and takes no mnemonic.
    FormUnderTest::Pick(form().ComboBoxProfiles_new, "Tom & Jerry");
    QCOMPARE(WithoutMnemonic(form().Button4->text()), "Analyze Tom & Jerry");
    QCOMPARE(Accessible(form().Button4)->text(QAccessible::Name), "Analyze Tom & Jerry");
    check("with a profile of an & in its name");
    QTest::mouseClick(form().CheckBoxAllProfiles, Qt::LeftButton, {}, QPoint(5, 5));
    check("for all profiles");
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Filter");
    check("for filters");

    // Each label's letter moves to its control.
    for (QLabel* label : {form().Label1, form().Label2, form().KindChoice->LabelNameKind,
                          form().KindChoice->LabelObsCollection, form().Label5, form().Label3, form().Label4}) {
        form().Button1->setFocus();
        const QKeySequence key = QKeySequence::mnemonic(label->text());
        QTest::keySequence(&form(), key);
        QVERIFY2(QApplication::focusWidget() == label->buddy(), qPrintable(label->objectName()));
    }
    // Each button's presses it; Explore's is left out, for it opens the file manager.
    for (QAbstractButton* button : form().findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled() || button == form().Button2) {
            continue;
        }
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        QTest::keySequence(&form(), QKeySequence::mnemonic(button->text()));
        // A mnemonic presses its button as a click shows, a moment later.
        QTRY_VERIFY2(pressed.size() == 1, qPrintable(button->objectName()));
    }
}

// Enter and the keypad's Enter press the focused button as Space does; a held Enter presses once.
void AccessibilityTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    for (const char* button : {"Button3", "Refresh", "Button4", "Button1", "ButtonRestore"}) {
        QTest::newRow(button) << button;
    }
}

void AccessibilityTest::enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    auto* target = form().findChild<QPushButton*>(button);
    QVERIFY(target);
    // Select folder asks first: No ends it there.
    under_->dialogs->answers = {false, false, false, false, false};
    QSignalSpy pressed(target, &QAbstractButton::clicked);
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Press press :
         {Press{Qt::Key_Space, {}}, Press{Qt::Key_Return, {}}, Press{Qt::Key_Enter, Qt::KeypadModifier}}) {
        QVERIFY(TabTo(target));
        const qsizetype before = pressed.size();
        QTest::keyClick(target, press.key, press.modifiers);
        QCOMPARE(pressed.size(), before + 1);
    }
    // Held down: the first press, then the key's repeats.
    QVERIFY(TabTo(target));
    const qsizetype before = pressed.size();
    QTest::simulateEvent(target, true, Qt::Key_Return, {}, QString(), false);
    for (int i = 0; i < 3; ++i) {
        QTest::simulateEvent(target, true, Qt::Key_Return, {}, QString(), true);
    }
    QTest::simulateEvent(target, false, Qt::Key_Return, {}, QString(), false);
    QCOMPARE(pressed.size(), before + 1);
}

// Enter in the new name field asks to Replace, for the name typed (the field's list of OBS Studio's
// names may be open, nothing in it chosen), once however long it is held; where the user has moved
// to a name in that list, Enter takes it and asks nothing.
void AccessibilityTest::enterInTheNewNameFieldAsksToReplace_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("moveToOffered");
    QTest::newRow("a name offered, taken from the list") << "Ne" << true;
    QTest::newRow("a name offered, typed whole") << "New Show" << false;
    QTest::newRow("a name OBS Studio lacks") << "Late Show" << false;
}

void AccessibilityTest::enterInTheNewNameFieldAsksToReplace() {
    QFETCH(QString, typed);
    QFETCH(bool, moveToOffered);
    under_->Analyse("Gaming");
    under_->PickCurrentName("Main Show");
    QTest::mouseClick(form().NewSceneCollection, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), form().NewSceneCollection);
    QTest::keyClicks(form().NewSceneCollection, typed);
    QAbstractItemView* popup = form().NewSceneCollection->completer()->popup();
    if (moveToOffered) {
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(form().NewSceneCollection->text(), "New Show");
        QVERIFY2(under_->dialogs->shown.empty(),
                 qPrintable(under_->dialogs->shown.empty() ? QString() : under_->dialogs->shown[0].text));
    }
    const QString newName = form().NewSceneCollection->text();

    // Every question is answered No: nothing changes.
    under_->dialogs->answers = {false, false};
    QWidget* keys = popup->isVisible() ? static_cast<QWidget*>(popup) : form().NewSceneCollection;
    QTest::simulateEvent(keys, true, Qt::Key_Return, {}, QString(), false);
    for (int i = 0; i < 3; ++i) {
        QTest::simulateEvent(QApplication::focusWidget(), true, Qt::Key_Return, {}, QString(), true);
    }
    QTest::simulateEvent(QApplication::focusWidget(), false, Qt::Key_Return, {}, QString(), false);
    // Replace's note on the backup, then its first question (OBS Studio lacking the name, or the
    // confirmation), once.
    const auto& shown = under_->dialogs->shown;
    QCOMPARE(shown.size(), std::size_t(2));
    QCOMPARE(shown[0].kind, TestDialogs::Shown::Message);
    QCOMPARE(shown[1].kind, newName == "New Show" ? TestDialogs::Shown::Confirmation : TestDialogs::Shown::Warning);
    QVERIFY2(shown[1].text.contains('"' + newName + '"'), qPrintable(shown[1].text));
}

// The names list reached by its label's Alt+C has its cursor on the first name, unselected: Enter
// chooses it, as it chooses any name the arrow keys move to.
void AccessibilityTest::enterChoosesTheNameUnderTheCursor() {
    under_->Analyse("Gaming");
    QListWidget* names = form().ListBoxSceneCollections;
    QCOMPARE(names->count(), 1);
    QTest::keySequence(&form(), QKeySequence::mnemonic(form().Label5->text()));
    QCOMPARE(QApplication::focusWidget(), names);
    QTest::keyClick(names, Qt::Key_Return);
    QCOMPARE(form().CurrentSceneCollection->text(), "Main Show");
    QCOMPARE(form().ListViewButtons->topLevelItemCount(), 2);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
