// The button list's columns: every column shown fits in the list's width at the window's opening
// size and as the list resizes, long texts elided and whole in their cells' tooltips.
#include "form_under_test.h"
#include "obs_collection_file.h"

#include "user_home.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>

namespace {

QByteArray Action(const QString& name, const QString& settings, const QString& title,
                  const QString& uuid = QStringLiteral("com.elgato.obsstudio.source")) {
    return QStringLiteral(R"({"Name":"%1","Settings":{%2},"State":0,"States":[{"Title":"%3"}],"UUID":"%4"})")
        .arg(name, settings, title, uuid)
        .toUtf8();
}

const QString kScene = QStringLiteral(R"("collection":"Main Show","scene":"Guests on the wide shot")");

// A ProfilesV3 profile of one page; gives the page's manifest content to fill.
void WriteProfile(const ProfileTree& tree, int n, const QString& name, const QString& pageName,
                  const QByteArray& actions) {
    const QString page = QStringLiteral("1111111%1-0000-4000-8000-000000000001").arg(n);
    const QString folder = QStringLiteral("ProfilesV3/ABCDEF0%1-0000-4000-8000-00000000000A.sdProfile/").arg(n);
    tree.Write(folder + "manifest.json",
               QStringLiteral(R"({"Device":{"Model":"20GBA9901","UUID":""},"Name":"%1","Pages":{"Current":"%2",)"
                              R"("Default":"%2","Pages":["%2"]},"Version":"3.0"})")
                   .arg(name, page)
                   .toUtf8());
    tree.Write(folder + "Profiles/" + page.toUpper() + "/manifest.json",
               R"({"Controllers":[{"Actions":{)" + actions + R"(},"Type":"Keypad"}],"Icon":"","Name":")" +
                   pageName.toUtf8() + R"("})");
}

// Two profiles that name the scene "Guests on the wide shot" of the collection "Main Show": one
// whose names and titles are long, with a step of a multi-action of four; one with thirty short
// buttons, more than the list shows at once.
void WriteProfiles(const ProfileTree& tree) {
    const QByteArray multiAction =
        R"({"Name":"Multi Action Switch","Settings":{},"States":[{"Title":"Go"}],)"
        R"("UUID":"com.elgato.streamdeck.multiactions.routine","Actions":[{"Actions":[)" +
        Action("Delay", R"("delay":5)", {}, "com.elgato.streamdeck.multiactions.delay") + "," +
        Action("Delay", R"("delay":5)", {}, "com.elgato.streamdeck.multiactions.delay") + "," +
        Action("Scene of the guests", kScene, {}) + "," +
        Action("Delay", R"("delay":5)", {}, "com.elgato.streamdeck.multiactions.delay") + "]}]}";
    WriteProfile(tree, 1, "Late night show with guests and the recording setup",
                 "Scenes for the second half of the show and the outro",
                 R"("0,0":)" +
                     Action("Switch to the scene with the guests' cameras", kScene,
                            R"(Guests on camera, the wide shot\nwith the lower third and the show's logo)") +
                     R"(,"1,0":)" + multiAction);
    QByteArray shortOnes;
    for (int i = 0; i < 30; ++i) {
        shortOnes += (i > 0 ? "," : "") + QStringLiteral(R"("%1,%2":)").arg(i % 5).arg(i / 5).toUtf8() +
                     Action("Scene", kScene, "Go");
    }
    WriteProfile(tree, 2, "Morning", "", shortOnes);
}

// How wide the column's widest cell would be shown whole.
int WholeWidth(const ButtonsView& view, int column) {
    return static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column);
}

// Every column shown lies within the list's viewport and is a few letters wide at least: nothing
// to scroll sideways to.
void CheckColumnsFit(const ButtonsView* view, const char* when) {
    const QHeaderView* header = view->header();
    const int room = view->viewport()->width();
    for (int column = 0; column < ButtonsView::ColumnCount; ++column) {
        if (view->isColumnHidden(column)) {
            continue;
        }
        const int left = header->sectionViewportPosition(column);
        const int width = header->sectionSize(column);
        QVERIFY2(left >= 0 && left + width <= room, qPrintable(QStringLiteral("%1: column %2 at %3, %4 wide, in %5")
                                                                   .arg(when)
                                                                   .arg(column)
                                                                   .arg(left)
                                                                   .arg(width)
                                                                   .arg(room)));
        QVERIFY2(width >= view->fontMetrics().averageCharWidth() * 4, qPrintable(QString::fromLatin1(when)));
    }
    QTRY_COMPARE(view->horizontalScrollBar()->maximum(), 0);
}

} // namespace

class ButtonColumnsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyColumnFitsAsTheWindowResizes_data();
    void everyColumnFitsAsTheWindowResizes();
    void textsLongerThanTodaysFit_data();
    void textsLongerThanTodaysFit();
    void aNarrowStepColumnKeepsTheRoutineAndTheStep();

private:
    std::unique_ptr<TestUserHome> home_;
    std::unique_ptr<ProfileTree> tree_;
    std::unique_ptr<FormUnderTest> under_;

    TForm1& form() { return *under_->form; }
};

void ButtonColumnsTest::init() {
    home_ = std::make_unique<TestUserHome>();
    tree_ = std::make_unique<ProfileTree>();
    WriteProfiles(*tree_);
    // OBS Studio's collection, without the scene: the "OBS" column is shown.
    QVERIFY(test_support::WriteBytes(test_support::ObsCollectionFile("Main Show"),
                                     R"({"name":"Main Show","sources":[{"id":"scene","name":"Intro"}]})"));
}

void ButtonColumnsTest::cleanup() {
    under_.reset();
    tree_.reset();
    home_.reset();
}

void ButtonColumnsTest::everyColumnFitsAsTheWindowResizes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<int>>("whole"); // short enough to be shown whole beside the long ones
    QTest::newRow("scene collection") << "Scene collection"
                                      << "Main Show"
                                      << QList<int>{ButtonsView::Chosen, ButtonsView::Profile, ButtonsView::Page,
                                                    ButtonsView::Place,  ButtonsView::Action,  ButtonsView::Step,
                                                    ButtonsView::Title}
                                      << QList<int>{ButtonsView::Place};
    QTest::newRow("scene, every column") << "Scene"
                                         << "Guests on the wide shot"
                                         << QList<int>{ButtonsView::Chosen, ButtonsView::Obs,   ButtonsView::Profile,
                                                       ButtonsView::Page,   ButtonsView::Place, ButtonsView::Action,
                                                       ButtonsView::Step,   ButtonsView::Key,   ButtonsView::Collection,
                                                       ButtonsView::Title}
                                         << QList<int>{}; // ten columns share the width equally
}

void ButtonColumnsTest::everyColumnFitsAsTheWindowResizes() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QList<int>, columns);
    QFETCH(QList<int>, whole);
    under_ = std::make_unique<FormUnderTest>();
    form().show();
    QApplication::setActiveWindow(&form());
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    QCOMPARE(form().size(), QSize(830, 640));
    under_->RefreshFrom(tree_->Path("ProfilesV3"));
    if (kind != form().KindChoice->ComboBoxNameKind->currentText()) {
        FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, kind);
    }
    QTest::mouseClick(form().CheckBoxAllProfiles, Qt::LeftButton, {}, QPoint(5, 5));
    under_->Analyse();
    under_->PickCurrentName(name);

    ButtonsView* view = form().ListViewButtons;
    QCOMPARE(view->topLevelItemCount(), 32);
    QList<int> shown;
    for (int column = 0; column < ButtonsView::ColumnCount; ++column) {
        if (!view->isColumnHidden(column)) {
            shown << column;
        }
    }
    QCOMPARE(shown, columns);
    QTRY_VERIFY(view->verticalScrollBar()->isVisible());
    CheckColumnsFit(view, "opening size");

    // Each cell's tooltip holds its whole text; the title as it is written, on its lines.
    const QTreeWidgetItem* longRow =
        view->findItems("Switch to the scene with the guests' cameras", Qt::MatchExactly, ButtonsView::Action).value(0);
    QVERIFY(longRow);
    for (const int column : {ButtonsView::Profile, ButtonsView::Place, ButtonsView::Action, ButtonsView::Key}) {
        QCOMPARE(longRow->toolTip(column), longRow->text(column));
    }
    QVERIFY(longRow->toolTip(ButtonsView::Page).startsWith("Scenes for the second half of the show and the outro\n"));
    QCOMPARE(longRow->toolTip(ButtonsView::Title),
             "Guests on camera, the wide shot\nwith the lower third and the show's logo");
    const QTreeWidgetItem* stepRow =
        view->findItems("Scene of the guests", Qt::MatchExactly, ButtonsView::Action).value(0);
    QVERIFY(stepRow && !stepRow->text(ButtonsView::Step).isEmpty());
    QCOMPARE(stepRow->toolTip(ButtonsView::Step), stepRow->text(ButtonsView::Step));
    // Columns whose texts are short show them whole where the others keep a readable width; the
    // title, too long for its share, is elided.
    const QHeaderView* header = view->header();
    for (const int column : whole) {
        QVERIFY2(header->sectionSize(column) >= WholeWidth(*view, column), qPrintable(QString::number(column)));
    }
    QVERIFY(header->sectionSize(ButtonsView::Title) < WholeWidth(*view, ButtonsView::Title));
    const int titleAtOpening = header->sectionSize(ButtonsView::Title);

    form().resize(1200, 800);
    QTRY_COMPARE(form().BottomBar->width(), 1200);
    CheckColumnsFit(view, "wider window");
    QVERIFY(header->sectionSize(ButtonsView::Title) > titleAtOpening);

    form().resize(830, 640);
    QTRY_COMPARE(form().BottomBar->width(), 830);
    CheckColumnsFit(view, "opening size again");
    QCOMPARE(header->sectionSize(ButtonsView::Title), titleAtOpening);

    // The log view takes half the height under the splitter: the list fits still.
    QTest::mouseClick(form().CheckBox2, Qt::LeftButton, {}, QPoint(5, form().CheckBox2->height() / 2));
    QVERIFY(form().Logmemo->isVisible());
    CheckColumnsFit(view, "log shown");
}

void ButtonColumnsTest::textsLongerThanTodaysFit_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("the list at the window's opening size") << 460;
    QTest::newRow("room for every text") << 2400;
}

// Texts longer than those the analysis writes today, in every column, fit all the same.
void ButtonColumnsTest::textsLongerThanTodaysFit() {
    QFETCH(int, width);
    // A child of a small window: a window as wide as the test asks may not fit the screen, which
    // Windows and Wine shrink it to.
    QWidget window;
    window.resize(400, 300);
    ButtonsView view(&window);
    view.resize(width, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(view.width(), width);
    ButtonRows rows;
    rows.kind = NameKind::Scene;
    for (int i = 0; i < 3; ++i) {
        ButtonRow row;
        row.profile = "bg codes | recording of the evening show " + QString::number(i);
        row.page = "Folder \"Scenes and sources of the evening show\"";
        row.place = "12,3 Encoder";
        row.action = "Multi Action Switch of the evening show";
        row.step = QStringLiteral("Multi Action Switch, routine %1, step 3 of 4").arg(i + 1);
        row.key = "sceneitemname of the switch";
        row.collection = "Evening show with guests";
        row.title = "A title long enough to need a line of its own";
        row.file = "/profiles/page/manifest.json";
        rows.rows.push_back(row);
    }
    view.ShowProfileColumn(true);
    view.Show(rows);
    view.MarkObsLacksName(true);
    CheckColumnsFit(&view, "long texts");
    const QTreeWidgetItem* item = view.topLevelItem(1);
    QCOMPARE(item->toolTip(ButtonsView::Step), "Multi Action Switch, routine 2, step 3 of 4");
    QCOMPARE(item->toolTip(ButtonsView::Collection), "Evening show with guests");
    // With room for all, every text is shown whole; without, the step and the title are elided.
    const bool room = width >= 2400;
    for (const int column : {ButtonsView::Step, ButtonsView::Title}) {
        QCOMPARE(view.header()->sectionSize(column) >= WholeWidth(view, column), room);
    }
}

// At the opening size the step column is far too narrow for a step's whole place, and elided,
// "Multi Action Switch, routine 2, step 1 of 2" keeps only "…1 of 2", as the switch's first routine
// does: each cell shows the longest of its place's shorter forms that fits, the routine kept.
void ButtonColumnsTest::aNarrowStepColumnKeepsTheRoutineAndTheStep() {
    const QByteArray step = Action("Scene", kScene, {}, "com.elgato.obsstudio.scene");
    const QByteArray delay = Action("Delay", R"("delay":5)", {}, "com.elgato.streamdeck.multiactions.delay");
    WriteProfile(*tree_, 3, "Switches", "",
                 R"("0,0":{"Name":"Multi Action Switch","Settings":{},"States":[{"Title":"On"},{"Title":"Off"}],)"
                 R"("UUID":"com.elgato.streamdeck.multiactions.routine2","Actions":[{"Actions":[)" +
                     step + "," + delay + R"(]},{"Actions":[)" + step + "," + delay + "]}]}");
    under_ = std::make_unique<FormUnderTest>();
    form().show();
    QApplication::setActiveWindow(&form());
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    under_->RefreshFrom(tree_->Path("ProfilesV3"));
    FormUnderTest::Pick(form().KindChoice->ComboBoxNameKind, "Scene");
    QTest::mouseClick(form().CheckBoxAllProfiles, Qt::LeftButton, {}, QPoint(5, 5));
    under_->Analyse();
    under_->PickCurrentName("Guests on the wide shot");

    const ButtonsView* view = form().ListViewButtons;
    QStringList whole;
    QStringList shown;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = view->topLevelItem(i);
        if (!item->text(ButtonsView::Step).isEmpty()) {
            whole << item->toolTip(ButtonsView::Step);
            shown << view->ShownStep(item);
        }
    }
    QCOMPARE(whole, (QStringList{"Multi Action Switch, step 3 of 4", "Multi Action Switch, routine 1, step 1 of 2",
                                 "Multi Action Switch, routine 2, step 1 of 2"}));
    const int room = view->header()->sectionSize(ButtonsView::Step);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QVERIFY2(view->fontMetrics().horizontalAdvance(shown[i]) < room, qPrintable(shown[i]));
        QVERIFY2(!shown[i].contains(u'\u2026'), qPrintable(shown[i]));
    }
    QVERIFY2(shown[0].contains("3 of 4") || shown[0].contains("3/4"), qPrintable(shown[0]));
    QVERIFY2(shown[1].contains("1") && shown[2].contains("2") && shown[1] != shown[2], qPrintable(shown.join(" | ")));
    QVERIFY2(shown[1].startsWith("r1") || shown[1].startsWith("routine 1"), qPrintable(shown[1]));
    QVERIFY2(shown[2].startsWith("r2") || shown[2].startsWith("routine 2"), qPrintable(shown[2]));
}

QTEST_MAIN(ButtonColumnsTest)
#include "button_columns_test.moc"
