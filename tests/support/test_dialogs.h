#pragma once

#include "core/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <deque>
#include <functional>
#include <optional>

// Answers the window's questions from a script and records what was asked, in order.
class TestDialogs : public Dialogs {
public:
    struct Shown {
        enum Kind { Message, Warning, Confirmation, FolderPicker, BackupPicker, AlwaysQuestion, Wait } kind;
        QString text; // the message, or the picker's title
    };

    std::vector<Shown> shown;
    std::deque<bool> answers;                         // for Warn and Confirm; Yes when empty
    std::deque<std::optional<QString>> pickedFolders; // cancelled when empty
    QString lastPickerStart;
    std::vector<BackupInfo> offeredBackups;               // what the last backup list showed
    std::deque<std::optional<std::size_t>> pickedBackups; // cancelled when empty
    std::function<void()> onConfirm;  // runs once the confirmation is answered, in the middle of a run
    std::deque<Answer> alwaysAnswers; // for ConfirmWithAlways; Yes without "Always" when empty
    bool cancelWaits = false;         // Cancel is pressed in the wait's dialog as soon as it shows
    std::function<void()> onShow;     // runs as each question, message, picker or wait shows, before it is answered

    void ShowMessage(const QString& text) override { show({Shown::Message, text}); }
    bool Warn(const QString& text) override {
        show({Shown::Warning, text});
        return next();
    }
    bool Confirm(const QString& text) override {
        show({Shown::Confirmation, text});
        const bool answer = next();
        if (onConfirm) {
            onConfirm();
        }
        return answer;
    }
    std::optional<QString> PickFolder(const QString& title, const QString& startFolder) override {
        show({Shown::FolderPicker, title});
        lastPickerStart = startFolder;
        std::optional<QString> folder;
        if (!pickedFolders.empty()) {
            folder.swap(pickedFolders.front());
            pickedFolders.pop_front();
        }
        return folder;
    }

    std::optional<std::size_t> PickBackup(const QString& profileFolder,
                                          const std::vector<BackupInfo>& backups) override {
        show({Shown::BackupPicker, profileFolder});
        offeredBackups = backups;
        std::optional<std::size_t> chosen;
        if (!pickedBackups.empty()) {
            chosen = pickedBackups.front();
            pickedBackups.pop_front();
        }
        return chosen;
    }

    Answer ConfirmWithAlways(const QString& text) override {
        show({Shown::AlwaysQuestion, text});
        if (alwaysAnswers.empty()) {
            return {true, false};
        }
        const Answer answer = alwaysAnswers.front();
        alwaysAnswers.pop_front();
        return answer;
    }

    // Waits as the real dialog does, in real time, the window's events going on.
    bool WaitFor(const QString& text, int timeoutMs, const std::function<bool()>& done) override {
        show({Shown::Wait, text});
        if (cancelWaits) {
            return done();
        }
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done()) {
            if (elapsed.elapsed() >= timeoutMs) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return true;
    }

    QStringList messages() const {
        QStringList out;
        for (const auto& s : shown) {
            if (s.kind == Shown::Message) {
                out << s.text;
            }
        }
        return out;
    }

private:
    void show(Shown what) {
        shown.push_back(std::move(what));
        if (onShow) {
            onShow();
        }
    }

    bool next() {
        if (answers.empty()) {
            return true;
        }
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
};
