// The window's controls, their places and starting states, the layout under resizing, focus order.
#include "form_under_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QSplitter>
#include <algorithm>

// Checks the main window against fixed numbers: which controls exist, where they stand, how they
// follow the window's size and in which order Tab visits them. The controls test runs once per
// table row with a fresh form, while the resize test works out the expected rectangles from the
// window size, from the outer bars inwards. Tests that depend on docking or focus show the window
// first and wait for it, since layouts and activation settle through the event loop. Expected
// edges use QRect's convention that right() and bottom() are the last pixel inside, hence the many
// additions of 1.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void labelsUnderlinedAndSizedToText();
    void sizeAndPlace();
    void layoutFollowsWindowSize_data();
    void layoutFollowsWindowSize();
    void focusOrder_data();
    void focusOrder();
};

// Each row gives a control's object name, class, caption, parent and place. A zero in the place
// means that this number is not checked, so {9, 6, 0, 0} fixes the position and leaves the size
// open, and {} checks nothing.
void LayoutTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QRect>("place"); // width or height 0: sized by itself or by docking
    QTest::addColumn<bool>("shown");
    // The object name doubles as the row's tag, so a failure names the control and a single one
    // can be run by its name.
    auto row = [](const char* name, const char* kind, const char* text, const char* region, QRect place, bool shown) {
        QTest::newRow(name) << name << kind << text << region << place << shown;
    };
    row("Label1", "QLabel", "Stream Deck profile path", "TopBar", {9, 6, 0, 0}, true);
    row("Edit1", "QLineEdit", "", "TopBar", {9, 22, 497, 22}, true);
    row("Button3", "QPushButton", "Select folder", "TopBar", {514, 16, 85, 33}, true);
    row("Refresh", "QPushButton", "Refresh", "TopBar", {612, 16, 85, 33}, true);
    row("Button2", "QPushButton", "Explore", "TopBar", {710, 16, 85, 33}, true);
    row("CheckBox2", "QCheckBox", "Logging", "Form1", {355, 63, 87, 19}, true);
    // Hidden from the user, but still working: other tests here check it in code to bring up the
    // JSON views.
    row("B", "QCheckBox", "Show JSON", "Form1", {446, 52, 0, 0}, false);
    row("CheckBox1", "QCheckBox", "Verbose logging", "Form1", {479, 63, 0, 0}, true);
    row("Label2", "QLabel", "Select StreamDeck profile:", "LeftColumn", {10, 10, 0, 0}, true);
    row("ComboBoxProfiles_new", "ProfileList", "", "LeftColumn", {10, 0, 335, 22}, true);
    row("CheckBoxAllProfiles", "QCheckBox", "All profiles", "LeftColumn", {}, true);
    row("NameKindChoice", "NameKindChoice", "", "LeftColumn", {10, 0, 335, 0}, true);
    row("LabelNameKind", "QLabel", "Rename:", "NameKindChoice", {}, true);
    row("ComboBoxNameKind", "QComboBox", "", "NameKindChoice", {}, true);
    row("LabelObsCollection", "QLabel", "In OBS:", "NameKindChoice", {}, true);
    row("ComboBoxObsCollection", "QComboBox", "", "NameKindChoice", {}, true);
    row("ButtonObsFolder", "QPushButton", "OBS folder…", "NameKindChoice", {}, true);
    row("Button4", "QPushButton", "Analyze profile", "LeftColumn", {10, 0, 335, 33}, true);
    row("Label5", "QLabel", "Choose the scene collection name to be changed:", "LeftColumn", {10, 0, 0, 0}, true);
    row("ListBoxSceneCollections", "QListWidget", "", "LeftColumn", {10, 0, 335, 0}, true);
    row("ObsNameCheck", "ObsNameCheck", "", "LeftColumn", {10, 0, 335, 0}, true);
    row("CheckBoxOnlyMissing", "QCheckBox", "Only names OBS doesn't have", "ObsNameCheck", {}, true);
    row("LabelObsCheck", "QLabel", "", "ObsNameCheck", {}, false);
    // The views are placed by docking once shown (layoutFollowsWindowSize).
    row("LabelButtons", "QLabel",
        "Analyze a profile, then choose a scene collection name: the buttons that use it are listed here.",
        "ButtonsPanel", {}, true);
    row("ListViewButtons", "ButtonsView", "", "ButtonsPanel", {}, true);
    row("RenamesFound", "RenamesFound", "", "RightSplit", {}, false); // shown once a rename is found
    // Expected as shown although its parent RenamesFound is hidden, since the check looks at the
    // control's own state and not at its ancestors'.
    row("ListViewRenames", "QTreeWidget", "", "RenamesFound", {}, true);
    row("ButtonFixRenames", "QPushButton", "Fix checked", "RenamesFound", {}, true);
    row("Logmemo", "QPlainTextEdit", "", "RightSplit", {}, false);
    row("Memo1", "QPlainTextEdit", "", "RightArea", {}, false);
    row("Memo2", "QPlainTextEdit", "", "RightArea", {}, false);
    row("Label3", "QLabel", "Chosen scene collection name to be replaced:", "BottomBar", {17, 10, 0, 0}, true);
    row("CurrentSceneCollection", "QLineEdit", "", "BottomBar", {17, 26, 250, 22}, true);
    row("Label4", "QLabel", "with new scene collection name (enter below):", "BottomBar", {275, 10, 0, 0}, true);
    row("NewSceneCollection", "QLineEdit", "", "BottomBar", {275, 26, 250, 22}, true);
    row("Button1", "QPushButton", "Replace", "BottomBar", {533, 20, 100, 33}, true);
    row("ButtonRestore", "QPushButton", "Restore backup…", "BottomBar", {533, 58, 0, 26}, true);
    // The logo and the size grip keep to the right edge, so their x is left open here and worked
    // out from the window width in layoutFollowsWindowSize.
    row("Image1", "QLabel", "", "BottomBar", {0, 7, 80, 80}, true);
    row("SizeGrip1", "QSizeGrip", "", "BottomBar", {0, 64, 20, 30}, true);
    // These lists stay hidden but are not idle: the discovery test reads the manifest paths found
    // from ListBox1.
    row("ListBox1", "QListWidget", "", "Form1", {}, false);
    row("ListBox2", "QListWidget", "", "Form1", {}, false);
    row("ListBox3", "QListWidget", "", "Form1", {}, false);
}

void LayoutTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, region);
    QFETCH(QRect, place);
    QFETCH(bool, shown);

    FormUnderTest form;
    // Docked controls get their final place once the window is shown, so nothing is measured
    // before it is exposed.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    const QList<QWidget*> found = form->findChildren<QWidget*>(name);
    // The search goes through all levels, so this fails for a missing control and also for an
    // object name used twice.
    QCOMPARE(found.size(), 1);
    QWidget* w = found.first();
    // The meta-object reports the nearest class that has Q_OBJECT. A custom control that lost the
    // macro would show up here under its base class's name.
    QCOMPARE(w->metaObject()->className(), kind.toLatin1());
    QCOMPARE(w->parentWidget()->objectName(), region);
    // isHidden tells whether the control itself was hidden. isVisible would also be false for a
    // shown control inside a hidden parent.
    QCOMPARE(!w->isHidden(), shown);
    // Labels, buttons, check boxes and line edits have this property. Lists, combo boxes and plain
    // text views do not, so the empty text in their rows is not compared.
    if (w->property("text").isValid()) {
        // The text as shown: a caption's mnemonic marks a letter and is no part of it.
        QString caption = w->property("text").toString();
        // A doubled ampersand is a literal one, so it is parked as a null character while the
        // single ones are removed: "&Analyze profile" becomes "Analyze profile", and "A && B"
        // becomes "A & B".
        caption.replace("&&", QString(QChar(0))).remove('&').replace(QChar(0), '&');
        QCOMPARE(caption, text);
    }
    // Tests for greater than zero, so a control expected at 0 passes unchecked, and a row has to
    // give a positive number to have any effect.
    if (place.x() > 0) {
        QCOMPARE(w->x(), place.x());
    }
    if (place.y() > 0) {
        QCOMPARE(w->y(), place.y());
    }
    if (place.width() > 0) {
        QCOMPARE(w->width(), place.width());
    }
    if (place.height() > 0) {
        QCOMPARE(w->height(), place.height());
    }
}

void LayoutTest::labelsUnderlinedAndSizedToText() {
    FormUnderTest form;
    for (QLabel* label : {form->Label1, form->Label2, form->Label3, form->Label4, form->Label5}) {
        QVERIFY2(label->font().underline(), qPrintable(label->objectName()));
        // Widths come from the text and the font in use, so they are compared with the size hint
        // and not with a number.
        QCOMPARE(label->width(), label->sizeHint().width());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
    // Labels at fixed places stay clear of their right-hand neighbours.
    QVERIFY(form->Label3->geometry().right() < form->Label4->x());
    QVERIFY(form->Label4->geometry().right() < form->Button1->x());
    // Allows a small overlap of the boxes: with Edit1 at 22 the label's last row may be 25 at
    // most.
    QVERIFY(form->Label1->geometry().bottom() < form->Edit1->y() + 4);
    // The name to be replaced comes from a choice and cannot be typed, while the new name and the
    // profile path can.
    QVERIFY(form->CurrentSceneCollection->isReadOnly());
    QVERIFY(!form->NewSceneCollection->isReadOnly());
    QVERIFY(!form->Edit1->isReadOnly());
    for (QPlainTextEdit* view : {form->Logmemo, form->Memo1, form->Memo2}) {
        QVERIFY(!view->isReadOnly());
    }
    QVERIFY(!form->Image1->pixmap().isNull());
    QCOMPARE(form->Image1->pixmap().size(), QSize(80, 80));
    // The logo needs its transparency, or it would stand on the bar as a solid square.
    QVERIFY(form->Image1->pixmap().hasAlphaChannel());
}

// The start size is also the smallest. QWIDGETSIZE_MAX is Qt's value for no upper limit, so the
// window may grow freely.
void LayoutTest::sizeAndPlace() {
    FormUnderTest form;
    QCOMPARE(form->size(), QSize(830, 640));
    QCOMPARE(form->minimumSize(), QSize(830, 640));
    QCOMPARE(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // The available geometry leaves out space reserved by the system, such as a task bar, so the
    // window is centred in what is left.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of tolerance, because the centre of an even width or height is rounded to a whole
    // pixel.
    QVERIFY(qAbs(form->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(form->geometry().center().y() - screen.center().y()) <= 1);
    QCOMPARE(form->windowTitle(), QString("Form1")); // until start-up sets the title

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    // A request below the minimum must be held at 830 by 640, since the fixed places in the bars
    // need that width.
    form->resize(500, 400);
    QCOMPARE(form->size(), QSize(830, 640));
}

void LayoutTest::layoutFollowsWindowSize_data() {
    QTest::addColumn<QSize>("size");
    // The start size is the tightest case: with both JSON views on, the two take up the right area
    // and leave the button list no width.
    QTest::newRow("start size") << QSize(830, 640);
    QTest::newRow("wider and taller") << QSize(1200, 800);
    QTest::newRow("large") << QSize(1600, 1100);
}

void LayoutTest::layoutFollowsWindowSize() {
    QFETCH(QSize, size);
    FormUnderTest form;
    // Logging and the JSON views are switched on before showing, so that the fullest layout is
    // measured first. Both are switched off again further down.
    form->CheckBox2->setChecked(true);
    form->B->setChecked(true);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    form->resize(size);
    // A resize takes effect through the event loop, so the test waits until the bottom bar has the
    // new width before it reads any other place.
    QTRY_COMPARE(form->BottomBar->width(), size.width());

    // Bars: full width, fixed heights, controls at their places.
    QCOMPARE(form->TopBar->geometry(), QRect(0, 0, size.width(), 57));
    QCOMPARE(form->BottomBar->geometry(), QRect(0, size.height() - 94, size.width(), 94));
    QCOMPARE(form->Button2->geometry(), QRect(710, 16, 85, 33));
    QCOMPARE(form->Button1->geometry(), QRect(533, 20, 100, 33));
    // Logo and size grip keep to the right edge.
    QCOMPARE(form->SizeGrip1->geometry(), QRect(size.width() - 20, 64, 20, 30));
    // Counted from the right edge: 20 for the grip, a gap of 12 and 80 for the logo. At a width of
    // 830 the logo starts at 718, clear of Button1, which ends at 632.
    QCOMPARE(form->Image1->geometry(), QRect(size.width() - 20 - 12 - 80, 7, 80, 80));
    // The restore button stands under "Replace", clear of it, of the logo and of the bar's edge.
    QVERIFY(!form->ButtonRestore->geometry().intersects(form->Button1->geometry()));
    QVERIFY(form->ButtonRestore->geometry().right() < form->Image1->x());
    QVERIFY(form->ButtonRestore->geometry().bottom() < 94);
    // The caption must fit whole, whatever width the font in use gives it.
    QVERIFY(form->ButtonRestore->width() >= form->ButtonRestore->sizeHint().width());

    // Left column: 345 wide, bottom margin 10, its controls stacked with their margins.
    const int middle = size.height() - 57 - 94;
    // Turns a control's place into window coordinates, since geometry() is relative to the parent
    // and the controls have different parents.
    auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(form.form.get(), QPoint(0, 0)), w->size()); };
    QCOMPARE(inWindow(form->LeftColumn), QRect(0, 57, 345, middle));
    QCOMPARE(form->Label2->pos(), QPoint(10, 10));
    const QRect combo = form->ComboBoxProfiles_new->geometry();
    QCOMPARE(combo, QRect(10, form->Label2->geometry().bottom() + 1, 335, 22));
    // The kind and OBS Studio's collection, each on a line with its label, the choices aligned.
    auto inColumn = [&](QWidget* w) { return QRect(w->mapTo(form->LeftColumn, QPoint(0, 0)), w->size()); };
    // The first free row below the previous control. The loop moves it down line by line, and
    // Button4 is then expected below the last line.
    int lineTop = combo.bottom() + 1;
    for (const auto& [label, choice] :
         {std::pair<QLabel*, QComboBox*>{form->KindChoice->LabelNameKind, form->KindChoice->ComboBoxNameKind},
          std::pair<QLabel*, QComboBox*>{form->KindChoice->LabelObsCollection,
                                         form->KindChoice->ComboBoxObsCollection}}) {
        const QRect labelRect = inColumn(label);
        const QRect choiceRect = inColumn(choice);
        // Label and choice may differ in height, so a line's top and bottom come from both
        // together.
        const QRect line = labelRect.united(choiceRect);
        QCOMPARE(line.top(), lineTop + 5);
        QCOMPARE(labelRect.x(), 10);
        // OBS Studio's collection shares its line with "OBS folder…".
        const QRect lineEnd = choice == form->KindChoice->ComboBoxObsCollection
                                  ? inColumn(form->KindChoice->ButtonObsFolder)
                                  : choiceRect;
        // Column x 10 plus width 335 ends at pixel 344. On the second line the folder button
        // reaches this edge and the combo box stops before it.
        QCOMPARE(lineEnd.right(), 344);
        QVERIFY(choiceRect.right() <= lineEnd.right());
        QCOMPARE(choiceRect.x(), inColumn(form->KindChoice->ComboBoxObsCollection).x());
        QVERIFY(labelRect.right() < choiceRect.x());
        QVERIFY(qAbs(labelRect.center().y() - choiceRect.center().y()) <= 1);
        lineTop = line.bottom() + 1;
    }
    QCOMPARE(form->Button4->geometry(), QRect(10, lineTop + 5, 335, 33));
    QCOMPARE(form->Label5->pos(), QPoint(10, form->Button4->geometry().bottom() + 1 + 10));
    const QRect list = form->ListBoxSceneCollections->geometry();
    QCOMPARE(list.top(), form->Label5->geometry().bottom() + 1);
    QCOMPARE(list.width(), 335);
    // Under the list its filter, at the column's bottom margin while the check of names is on.
    const QRect onlyMissing = inColumn(form->ObsCheck->CheckBoxOnlyMissing);
    QCOMPARE(onlyMissing.top(), list.bottom() + 1 + 4);
    // The last pixel above the margin of 10: with a middle height of 489 that is 478.
    QCOMPARE(onlyMissing.bottom(), middle - 10 - 1);
    // The list takes the height the other controls leave, so a control added to the column shrinks
    // it. This sets the least that is still usable.
    QVERIFY(list.height() > 150);

    // Right area: the after view outermost, the before view beside it, the button list above the log
    // view in the rest.
    const int right = size.width() - 345;
    QCOMPARE(inWindow(form->RightArea), QRect(345, 57, right, middle));
    const QRect after = form->Memo2->geometry();
    const QRect before = form->Memo1->geometry();
    // The height drops 36 for a top margin of 26 and a bottom margin of 10. Across, the view is
    // 250 wide and ends 15 before the right edge.
    QCOMPARE(after, QRect(right - 15 - 250, 26, 250, middle - 36));
    QCOMPARE(before, QRect(after.left() - 10 - 15 - 250, 26, 250, middle - 36));
    // At a width of 1200 the right area is 855 wide, after starts at 590 and before at 315, which
    // leaves 315 - 25 - 10 = 280. At 830 before starts at -55, so the width is held at 0 instead
    // of going negative.
    QCOMPARE(form->RightSplit->geometry(), QRect(10, 26, std::max(0, before.left() - 25 - 10), middle - 36));

    // Without the JSON views they fill the right area within its margins, the log view below.
    form->B->setChecked(false);
    // Margins of 10 on the left and 15 on the right make the 25, so at the start size the splitter
    // is 485 - 25 = 460 wide.
    QTRY_COMPARE(form->RightSplit->geometry(), QRect(10, 26, right - 25, middle - 36));
    const QRect split = inWindow(form->RightSplit);
    const QRect buttons = inWindow(form->ListViewButtons);
    // The splitter shares out its height after its own resize, so the log view's lower edge is
    // waited for before the two parts are compared.
    QTRY_COMPARE(inWindow(form->Logmemo).bottom(), split.bottom());
    const QRect log = inWindow(form->Logmemo);
    QCOMPARE(log.width(), split.width());
    QVERIFY(buttons.bottom() < log.top());
    QVERIFY(buttons.height() > 60 && log.height() > 60);
    // The switches stand just above them and are not covered.
    QVERIFY(form->CheckBox2->geometry().bottom() < split.top());
    // childAt returns the topmost control at a point, so a view lying over the switch would be
    // found in its place, even if the geometry looked right.
    QCOMPARE(form->childAt(form->CheckBox2->geometry().center()), form->CheckBox2);
    QCOMPARE(form->childAt(form->CheckBox1->geometry().center()), form->CheckBox1);

    // With logging off the button list takes the whole height.
    form->CheckBox2->setChecked(false);
    // A hidden log view must give up its share of the splitter, or a blank strip would stay under
    // the button list.
    QTRY_COMPARE(inWindow(form->ListViewButtons).bottom(), inWindow(form->RightSplit).bottom());
    // The "All profiles" switch stands on the line of the profile list's label, within the column.
    const QRect allProfiles = form->CheckBoxAllProfiles->geometry();
    // The switch has no fixed place, so it is held between the label's end and the column's last
    // pixel, 344.
    QVERIFY(allProfiles.right() <= 345 - 1 && allProfiles.left() > form->Label2->geometry().right());
    QVERIFY(qAbs(allProfiles.center().y() - form->Label2->geometry().center().y()) <= 1);
}

void LayoutTest::focusOrder_data() {
    QTest::addColumn<bool>("viewsShown");
    QTest::addColumn<QStringList>("expected");
    // The order of the work; the OBS Studio choices are disabled for the scene collection kind.
    const QStringList head = {"Edit1",
                              "Button3",
                              "Refresh",
                              "Button2",
                              "ComboBoxProfiles_new",
                              "CheckBoxAllProfiles",
                              "ComboBoxNameKind",
                              "ButtonObsFolder",
                              "Button4",
                              "ListBoxSceneCollections",
                              "ListViewButtons",
                              "CurrentSceneCollection",
                              "NewSceneCollection",
                              "Button1",
                              "ButtonRestore",
                              "CheckBox2",
                              "CheckBox1"};
    // Ends with Edit1 again, which checks that Tab wraps from the last control to the first and
    // that no further control comes in between.
    QTest::newRow("views hidden") << false << head + QStringList{"Edit1"};
    // The text views are editable, yet Tab has to leave them and not insert a tab character, or
    // the focus would stick at Logmemo.
    QTest::newRow("views shown") << true << head + QStringList{"Logmemo", "Memo1", "Memo2", "Edit1"};
}

void LayoutTest::focusOrder() {
    QFETCH(bool, viewsShown);
    QFETCH(QStringList, expected);
    FormUnderTest form;
    // The switches are set before the window is shown, so the views are already in or out of the
    // Tab order when the walk begins.
    form->CheckBox2->setChecked(viewsShown);
    form->B->setChecked(viewsShown);
    form->show();
    QApplication::setActiveWindow(form.form.get());
    // The application reports a focus widget while one of its windows is active, so without this
    // wait the first name could be read from a null pointer.
    QVERIFY(QTest::qWaitForWindowActive(form.form.get()));
    form->Edit1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form->Edit1);

    QStringList visited = {QApplication::focusWidget()->objectName()};
    // Starts at 1 because Edit1 is already recorded. The 18 names of the hidden case therefore
    // take 17 key presses, the 21 of the shown case 20.
    for (int i = 1; i < expected.size(); ++i) {
        // The key goes to the control that has the focus at that moment, so each step continues
        // from where the last one really led, not from where it was expected.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // Compared as whole lists at the end, so a failure comes from the complete walk and not from
    // its first wrong step.
    QCOMPARE(visited, expected);
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
