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

// The real window with scripted dialogs and a fixed clock, and the test's own event pump if it brings
// one; the test keeps handles to the dialogs and the clock.
struct FormUnderTest {
    TestDialogs* dialogs;
    FixedClock* clock;
    std::unique_ptr<TForm1> form;

    explicit FormUnderTest(std::unique_ptr<EventPump> pump = nullptr) {
        auto d = std::make_unique<TestDialogs>();
        auto c = std::make_unique<FixedClock>();
        dialogs = d.get();
        clock = c.get();
        form = std::make_unique<TForm1>(std::move(d), std::move(c), std::move(pump));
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
