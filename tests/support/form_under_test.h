#pragma once

#include "fixed_clock.h"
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
#include <QTemporaryDir>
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

// A fresh profile folder tree on disk, removed afterwards.
class ProfileTree {
public:
    ProfileTree() { QVERIFY(dir_.isValid()); }
    // Paths as a user types them and the program's listing writes them: with the system's delimiter.
    QString Path(const QString& relative = {}) const {
        return QDir::toNativeSeparators(relative.isEmpty() ? dir_.path() : dir_.path() + '/' + relative);
    }

    QString Write(const QString& relative, const QByteArray& content) const {
        const QString path = Path(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qFatal("cannot write %s", qPrintable(path));
        }
        file.write(content);
        return path;
    }

    QString Profile(const QString& folder, const QByteArray& manifest) const {
        return Write(folder + "/manifest.json", manifest);
    }

    // The immediate subfolders in the order the file system gives them, which discovery keeps.
    QStringList SubfoldersInSystemOrder() const {
        QStringList names;
        QDirIterator it(dir_.path(), QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            names << it.fileName();
        }
        return names;
    }

private:
    QTemporaryDir dir_;
};
