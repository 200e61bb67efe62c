#pragma once

#include "temp_folder.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// Points what the program derives from the user (the default profile folder, OBS Studio's scene
// collections) at a fresh home for one test, and puts the environment back afterwards. On Windows
// the drive and the Users folder are fixed, so the home is C:\Users\ and a user name of its own.
class TestUserHome {
public:
    TestUserHome() {
#ifdef _WIN32
        const QString user = QString::fromStdU16String(home_.path().filename().u16string());
        path_ = QStringLiteral("C:\\Users\\") + user;
        Set("USERNAME", user.toUtf8());
#else
        path_ = QString::fromStdU16String(home_.text());
        Set("HOME", path_.toUtf8());
        Set("XDG_CONFIG_HOME", {});
#endif
    }
    ~TestUserHome() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second.isNull()) {
                qunsetenv(it->first.constData());
            } else {
                qputenv(it->first.constData(), it->second);
            }
        }
    }
    TestUserHome(const TestUserHome&) = delete;
    TestUserHome& operator=(const TestUserHome&) = delete;

    // The user's home folder: ~ on Linux and macOS, C:\Users\NAME on Windows.
    QString Path() const {
        return path_;
    }

    // Sets an environment variable for the test's lifetime; a null value unsets it.
    void Set(const QByteArray& name, const QByteArray& value) {
        saved_.push_back({name, qgetenv(name.constData())});
        if (value.isNull()) {
            qunsetenv(name.constData());
        } else {
            qputenv(name.constData(), value);
        }
    }

private:
#ifdef _WIN32
    test_support::TempFolder home_{"C:\\Users"};
#else
    test_support::TempFolder home_;
#endif
    QString path_;
    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};
