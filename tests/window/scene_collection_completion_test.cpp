// The new name field offers the names of OBS Studio's scene collections, and takes any typed text.
#include "form_under_test.h"

#include "core/locations.h"
#include "user_home.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>

class SceneCollectionCompletionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void offersTheCollectionsOfOBSStudio();
    void collectionMadeMeanwhileIsOfferedAtTheNextVisit();
    void typingStaysFree();

private:
    std::unique_ptr<TestUserHome> home_;
    std::unique_ptr<FormUnderTest> form_;

    TForm1& form() { return *form_->form; }
    QCompleter* completer() { return form().NewSceneCollection->completer(); }

    void writeCollection(const QString& fileName, const QByteArray& content) {
        const QString folder = locations::ObsSceneCollectionFolder();
        QVERIFY2(folder.startsWith(home_->Path()), qPrintable(folder));
        QVERIFY(test_support::WriteBytes(folder + '/' + fileName, content));
    }

    // Every name the completer holds, whatever has been typed.
    QStringList offered() {
        QStringList names;
        const QAbstractItemModel* model = completer()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            names << model->index(row, 0).data().toString();
        }
        return names;
    }

    // The names the popup shows for what has been typed.
    QStringList shown() {
        QStringList names;
        QAbstractItemModel* model = completer()->completionModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            names << model->index(row, 0).data().toString();
        }
        return names;
    }

    void clickIntoField() {
        QTest::mouseClick(form().NewSceneCollection, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), form().NewSceneCollection);
    }
};

void SceneCollectionCompletionTest::init() {
    home_ = std::make_unique<TestUserHome>();
    writeCollection("Gaming.json", R"({"current_scene":"Game","name":"Gaming","sources":[]})");
    writeCollection("My_Scene.json", R"({"name":"My Scene","sources":[]})");
    writeCollection("Untitled.json", R"({"name":"Untitled"})");
    writeCollection("My_Scene.json.bak", R"({"name":"Old Scene"})");
    writeCollection("Broken.json", R"({"name":"Broken",)");
    writeCollection("Imported.json", R"({"sources":[]})");

    form_ = std::make_unique<FormUnderTest>();
    form().show();
    QApplication::setActiveWindow(&form());
    QVERIFY(QTest::qWaitForWindowActive(&form()));
}

void SceneCollectionCompletionTest::cleanup() {
    form_.reset();
    home_.reset();
}

void SceneCollectionCompletionTest::offersTheCollectionsOfOBSStudio() {
    clickIntoField();
    QCOMPARE(offered(), (QStringList{"Gaming", "Imported", "My Scene", "Untitled"}));

    // Any part of a name, in any case, finds it.
    QTest::keyClicks(form().NewSceneCollection, "sCEne");
    QTRY_VERIFY(completer()->popup()->isVisible());
    QCOMPARE(shown(), QStringList{"My Scene"});
    QCOMPARE(form().NewSceneCollection->text(), QString("sCEne"));

    // Taking the offered name puts it into the field as OBS Studio spells it.
    QTest::keyClick(completer()->popup(), Qt::Key_Down);
    QTest::keyClick(completer()->popup(), Qt::Key_Return);
    QTRY_VERIFY(!completer()->popup()->isVisible());
    QCOMPARE(form().NewSceneCollection->text(), QString("My Scene"));
}

void SceneCollectionCompletionTest::collectionMadeMeanwhileIsOfferedAtTheNextVisit() {
    clickIntoField();
    QTest::keyClicks(form().NewSceneCollection, "Late");
    QVERIFY(!offered().contains("Late Night"));

    writeCollection("Late_Night.json", R"({"name":"Late Night"})");
    QTest::mouseClick(form().Edit1, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), form().Edit1);
    clickIntoField();
    QCOMPARE(offered(), (QStringList{"Gaming", "Imported", "Late Night", "My Scene", "Untitled"}));
    // Reading the names again leaves what the user typed alone.
    QCOMPARE(form().NewSceneCollection->text(), QString("Late"));
}

void SceneCollectionCompletionTest::typingStaysFree() {
    clickIntoField();
    // A name OBS Studio does not have yet, and one that only begins like one it has.
    QTest::keyClicks(form().NewSceneCollection, "Brand new");
    QVERIFY(shown().isEmpty());
    QVERIFY(!completer()->popup()->isVisible());
    QCOMPARE(form().NewSceneCollection->text(), QString("Brand new"));

    form().NewSceneCollection->clear();
    QTest::keyClicks(form().NewSceneCollection, "Gam");
    QTRY_VERIFY(completer()->popup()->isVisible());
    // While the popup is open it has the keys and hands them on to the field.
    QTest::keyClick(completer()->popup(), Qt::Key_E);
    QTRY_VERIFY(!completer()->popup()->isVisible());
    QTest::keyClicks(form().NewSceneCollection, "s 2");
    QCOMPARE(form().NewSceneCollection->text(), QString("Games 2"));
    QTest::keyClick(form().NewSceneCollection, Qt::Key_Return);
    QCOMPARE(form().NewSceneCollection->text(), QString("Games 2"));
}

QTEST_MAIN(SceneCollectionCompletionTest)
#include "scene_collection_completion_test.moc"
