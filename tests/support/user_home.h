#pragma once

#include "temp_folder.h"

#include <QByteArray>
#include <QString>

#ifdef _WIN32
#include <windows.h>

#include <optional>
#include <string>
#endif

#include <utility>
#include <vector>

// Points what the program derives from the user (the default profile folder, OBS Studio's scene
// collections) at a fresh home for one test, and puts the environment back afterwards. On Windows
// the home is a folder of its own below C:\Users, and the roaming application data folder that
// Windows reports is redirected into it for the test (the user's "User Shell Folders" entry, as a
// folder redirection sets it); tests that use it must not run at the same time (RESOURCE_LOCK).
class TestUserHome {
public:
    TestUserHome() {
#ifdef _WIN32
        const QString user = QString::fromStdU16String(home_.path().filename().u16string());
        path_ = QStringLiteral("C:\\Users\\") + user;
        Set("USERNAME", user.toUtf8());
        savedAppData_ = ReadAppDataRedirection();
        WriteAppDataRedirection(path_.toStdWString() + L"\\AppData\\Roaming");
#else
        path_ = QString::fromStdU16String(home_.text());
        Set("HOME", path_.toUtf8());
        Set("XDG_CONFIG_HOME", {});
#endif
    }
    ~TestUserHome() {
#ifdef _WIN32
        if (savedAppData_) {
            WriteAppDataRedirection(*savedAppData_);
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"AppData");
        }
#endif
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
    static constexpr const wchar_t* kShellFolders =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

    static std::optional<std::wstring> ReadAppDataRedirection() {
        wchar_t value[1024];
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, kShellFolders, L"AppData",
                         RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value, &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        return std::wstring(value);
    }
    static void WriteAppDataRedirection(const std::wstring& folder) {
        RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"AppData", REG_EXPAND_SZ, folder.c_str(),
                        static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }

    std::optional<std::wstring> savedAppData_;
    test_support::TempFolder home_{"C:\\Users"};
#else
    test_support::TempFolder home_;
#endif
    QString path_;
    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};
