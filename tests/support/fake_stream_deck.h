#pragma once

#include "own_stream_deck.h"
#include "temp_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// A process that runs under the name the program looks for as the Stream Deck application (this test
// program's own, see own_stream_deck.h) until the test ends: a copy of a program that only waits
// (sleep on POSIX, the tests' own sleeper on Windows).
class FakeStreamDeck {
public:
    explicit FakeStreamDeck(const QString& name = WatchedStreamDeckExeName()) {
#ifdef _WIN32
        const QString waiter = QStringLiteral(QUORVEL_SLEEPER_EXE);
#else
        const QString waiter = QStandardPaths::findExecutable(QStringLiteral("sleep"));
#endif
        if (waiter.isEmpty()) {
            return;
        }
        const QString fake = QString::fromStdU16String(folder_ / name.toStdU16String());
        if (!QFile::copy(waiter, fake)) {
            return;
        }
        QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);
        process_.start(fake, {QStringLiteral("60")});
        started_ = process_.waitForStarted();
    }
    ~FakeStreamDeck() {
        if (started_) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    FakeStreamDeck(const FakeStreamDeck&) = delete;
    FakeStreamDeck& operator=(const FakeStreamDeck&) = delete;

    // False when no waiting program was found or it would not start; the test then says so.
    bool Running() const {
        return started_;
    }

private:
    test_support::TempFolder folder_;
    QProcess process_;
    bool started_ = false;
};
