#pragma once

#include "own_stream_deck.h"
#include "temp_folder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>

// A copy of the tests' stand-in for the Stream Deck application (stand_in_app.cpp), running under
// the name the window watches in this test program, and answering a request to quit the way the
// test chose: "quits", "slow" (after 5 s) or "ignores". What it did shows in files beside it.
class StandInApp {
public:
    explicit StandInApp(const QString& behaviour) {
        path_ = QString::fromStdU16String(folder_ / WatchedStreamDeckExeName().toStdU16String());
        if (!QFile::copy(QStringLiteral(QUORVEL_STAND_IN_APP), path_)) {
            return;
        }
        QFile::setPermissions(path_, QFile::permissions(path_) | QFile::ExeOwner);
        QFile file(path_ + ".behaviour");
        if (!file.open(QIODevice::WriteOnly) || file.write(behaviour.toUtf8()) < 0) {
            return;
        }
        file.close();
        started_ = QProcess::startDetached(path_, {});
        started_ = started_ && WaitFor(".running");
    }
    // Whatever runs of it (the first instance, or one started again) is asked to end, and ends by
    // itself within two minutes at the latest.
    ~StandInApp() {
        QFile::remove(path_ + ".behaviour");
        for (int i = 0; i < 50 && QFile::exists(path_ + ".running"); ++i) {
            QFile request(path_ + ".quit-request");
            if (request.open(QIODevice::WriteOnly)) {
                request.close();
            }
            QThread::msleep(100);
        }
    }
    StandInApp(const StandInApp&) = delete;
    StandInApp& operator=(const StandInApp&) = delete;

    bool Started() const { return started_; }
    QString Path() const { return path_; }
    bool Has(const char* suffix) const { return QFile::exists(path_ + suffix); }
    // Waits up to ten seconds for one of its files to appear.
    bool WaitFor(const char* suffix) const {
        const QDeadlineTimer deadline(10000);
        while (!Has(suffix)) {
            if (deadline.hasExpired()) {
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

private:
    test_support::TempFolder folder_;
    QString path_;
    bool started_ = false;
};
