#pragma once

#include "core/backup/backup_catalog.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// The questions and messages of the commands, behind one seam: the window shows them as dialogs,
// tests answer them from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The plain message box: the application title as caption, no icon, one OK button.
    virtual void ShowMessage(const QString& text) = 0;

    // The warning box (caption "Warning") and the confirmation box (caption "Confirm"): Yes and No,
    // Yes preselected, closable only by a button. False only when the answer is No.
    virtual bool Warn(const QString& text) = 0;
    virtual bool Confirm(const QString& text) = 0;

    // The folder picker; nothing when cancelled.
    virtual std::optional<QString> PickFolder(const QString& title, const QString& startFolder) = 0;

    // The list of a profile folder's backups, in the order given; the index of the one chosen, or
    // nothing when cancelled.
    virtual std::optional<std::size_t> PickBackup(const QString& profileFolder,
                                                  const std::vector<BackupInfo>& backups) = 0;

    // A Yes/No question with an "Always" check box under it, which asks to give the same answer
    // without asking again.
    struct Answer {
        bool yes = false;
        bool always = false;
    };
    virtual Answer ConfirmWithAlways(const QString& text) = 0;

    // A small progress dialog with Cancel while something the program cannot hurry happens: `done`
    // is asked every tenth of a second. True once it says so; false on Cancel or after `timeoutMs`.
    virtual bool WaitFor(const QString& text, int timeoutMs, const std::function<bool()>& done) = 0;
};
