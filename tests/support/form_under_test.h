#pragma once

#include "fixed_clock.h"
#include "profile_tree.h"
#include "test_dialogs.h"
#include "ui/form1.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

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

    explicit FormUnderTest(std::unique_ptr<EventPump> pump = nullptr) {
        auto d = std::make_unique<TestDialogs>();
        auto c = std::make_unique<FixedClock>();
        auto o = std::make_unique<RecordedDebugOutput>();
        dialogs = d.get();
        clock = c.get();
        debugOutput = o.get();
        form = std::make_unique<TForm1>(std::move(d), std::move(c), std::move(pump), std::move(o));
    }
    TForm1* operator->() const { return form.get(); }
    TForm1& operator*() const { return *form; }

    // Points the window at a folder as a user would: type it, press Refresh.
    void RefreshFrom(const QString& folder) {
        form->Edit1->setText(folder);
        QTest::mouseClick(form->Refresh, Qt::LeftButton);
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
