// The real request to quit, on the tests' stand-in for the Stream Deck application running under
// the watched name: one that saves and quits, one that takes 5 s, one that ignores the request.
// Start-up and Replace go on after a clean quit, the restart runs its program again with
// "--runinbk", and the one that ignores the request is still running afterwards: never killed.

#include "core/locations.h"
#include "form_under_test.h"
#include "obs_collection_file.h"
#include "stand_in_app.h"
#include "user_home.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QtTest>

class StandInQuitTest : public QObject {
    Q_OBJECT

private slots:
    void startUpAndReplace_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<bool>("yes");
        QTest::newRow("quits") << "quits" << true;
        QTest::newRow("takes 5 s") << "slow" << true;
        QTest::newRow("ignores the request") << "ignores" << true;
        QTest::newRow("No") << "quits" << false;
    }

    void startUpAndReplace() {
        QFETCH(QString, behaviour);
        QFETCH(bool, yes);
        TestUserHome home;
        const QString profiles = locations::DefaultProfileFolder();
        QVERIFY(test_support::WriteBytes(profiles + "/A.sdProfile/manifest.json",
                                         R"({"Name":"A","Actions":{"0,0":{"Settings":{"collection":"Main"}}}})"));
        QVERIFY(test_support::WriteBytes(test_support::ObsCollectionFile("Show"), "{}"));
        std::optional<StandInApp> app(std::in_place, behaviour);
        QVERIFY2(app->Started(), "the stand-in did not start");

        FormUnderTest form;
        form->CheckBox2->setChecked(true);
        form.dialogs->answers = {yes};
        form->FormCreate();

        const bool quit = yes && behaviour != "ignores";
        QCOMPARE(form->TerminateRequested(), !quit);
        QCOMPARE(app->Has(".saved"), quit);
        if (!quit) {
            // Never killed: it runs on, and says whether it was asked.
            QVERIFY(app->Has(".running"));
            QCOMPARE(app->Has(".ignored"), yes);
            // Asked, it is said to be quitting still; not asked, how to quit it by hand.
            QVERIFY(form.dialogs->messages().back().startsWith(
                yes ? "Quorvel asked the Stream Deck application to quit, and it is still saving its profiles"
                    : "The Stream Deck application is still running"));
            return;
        }
        QVERIFY(!app->Has(".running"));

        // Replace, with the application started again meanwhile: quit once more, and the run goes on.
        app.emplace(QStringLiteral("quits"));
        QVERIFY2(app->Started(), "the stand-in did not start again");
        form.Analyse("A");
        form.dialogs->shown.clear();
        form.dialogs->alwaysAnswers = {{true, false}};
        form.Replace("Main", "Show");
        QVERIFY2(form.LogLines().filter(QRegularExpression("Replace was successful$")).size() == 1,
                 qPrintable(form.dialogs->messages().join(" | ")));
        // Offered back once the command ended: started again in the background, as its login entry does.
        QVERIFY(app->WaitFor(".runinbk"));
        QVERIFY(app->WaitFor(".running"));
    }
};

QTEST_MAIN(StandInQuitTest)
#include "stand_in_quit_test.moc"
