#pragma once

#include "fixed_clock.h"
#include "own_stream_deck.h"
#include "profile_tree.h"
#include "test_dialogs.h"
#include "ui/form1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstddef>
#include <memory>
#include <optional>

// Keeps every line sent to the debugger output, in the order sent.
struct RecordedDebugOutput : DebugOutput {
    QStringList lines;
    void Send(const QString& line) override { lines << line; }
};

// The real window with scripted dialogs, a fixed clock and a recorded debugger output, and the
// test's own event pump if it brings one; the test keeps handles to the dialogs, the clock and the
// recorded output.
struct FormUnderTest {
    TestDialogs* dialogs;
    FixedClock* clock;
    RecordedDebugOutput* debugOutput;
    std::unique_ptr<TForm1> form;

    explicit FormUnderTest(std::unique_ptr<EventPump> pump = nullptr, std::unique_ptr<StreamDeckApp> app = nullptr) {
        auto d = std::make_unique<TestDialogs>();
        auto c = std::make_unique<FixedClock>();
        auto o = std::make_unique<RecordedDebugOutput>();
        dialogs = d.get();
        clock = c.get();
        debugOutput = o.get();
        form = std::make_unique<TForm1>(std::move(d), std::move(c), std::move(pump), std::move(o), std::move(app));
        // Long enough for the tests' slow stand-in (5 s), short enough for one that never quits.
        form->SetStreamDeckQuitTimeout(8000);
    }
    TForm1* operator->() const { return form.get(); }
    TForm1& operator*() const { return *form; }

    // Points the window at a folder as a user would: type it, press Refresh.
    void RefreshFrom(const QString& folder) {
        form->Edit1->setText(folder);
        QTest::mouseClick(form->Refresh, Qt::LeftButton);
    }

    // Picks the profile listed under this name, as a user does in the list; fails the test when
    // none is.
    void SelectProfile(const QString& displayName) {
        for (int i = 0; i < form->ComboBoxProfiles_new->Count(); ++i) {
            if (form->ComboBoxProfiles_new->Entry(i).Text == displayName) {
                form->ComboBoxProfiles_new->SetItemIndex(i);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no profile named ") + displayName));
    }

    // Presses "Analyze" on the profile selected, or first selects the one listed under this name.
    void Analyse(const QString& displayName = {}) {
        if (!displayName.isEmpty()) {
            SelectProfile(displayName);
        }
        QTest::mouseClick(form->Button4, Qt::LeftButton);
    }

    // The current name as a user gives it: clicked in the analysis' list where that lists it, typed
    // where it does not (names the analysis does not list).
    void PickCurrentName(const QString& current) {
        const auto found = form->ListBoxSceneCollections->findItems(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found.isEmpty()) {
            form->CurrentSceneCollection->setText(current);
            return;
        }
        ClickName(found.front());
    }

    // Clicks a name of the analysis' list on its row, scrolled into view first as a user would.
    void ClickName(QListWidgetItem* item) {
        QListWidget* list = form->ListBoxSceneCollections;
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    // Types the new name and presses "Replace", the current name as the field holds it.
    void Replace(const QString& newName) {
        form->NewSceneCollection->setText(newName);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    }

    // Picks the current name, then replaces it with the new one.
    void Replace(const QString& current, const QString& newName) {
        PickCurrentName(current);
        Replace(newName);
    }

    // Presses "Restore backup…" with the backup at this place in the offered list picked, or the
    // choice cancelled (nullopt).
    void Restore(std::optional<std::size_t> pick = 0) {
        dialogs->pickedBackups = {pick};
        QTest::mouseClick(form->ButtonRestore, Qt::LeftButton);
    }

    // Opens the drop-down with a click and clicks the item that reads `text`, as a user picks from it.
    static void Pick(QComboBox* combo, const QString& text) {
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        // The combo takes a release that soon after its opening press as the end of that press.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const int row = combo->findText(text);
        QVERIFY2(row >= 0, qPrintable(text));
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->currentText(), text);
    }

    QStringList ProfileNames() const {
        QStringList names;
        for (int i = 0; i < form->ComboBoxProfiles_new->Count(); ++i) {
            names << form->ComboBoxProfiles_new->Entry(i).Text;
        }
        return names;
    }

    QStringList LogLines() const {
        const QString text = form->Logmemo->toPlainText();
        return text.isEmpty() ? QStringList() : text.split('\n');
    }
};
