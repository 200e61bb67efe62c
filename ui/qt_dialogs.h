/*
 * Declares the Qt implementation of the Dialogs interface, whose overrides open their windows over
 * one shared parent and return the answer to the caller.
 */
#pragma once

#include "core/dialogs.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The real Qt dialogs, parented to the given window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    void ShowMessage(const QString& text) override;
    bool Warn(const QString& text) override;
    bool Confirm(const QString& text) override;
    std::optional<QString> PickFolder(const QString& title, const QString& startFolder) override;
    std::optional<std::size_t> PickBackup(const QString& profileFolder,
                                          const std::vector<BackupInfo>& backups) override;
    Answer ConfirmWithAlways(const QString& text) override;
    bool WaitFor(const QString& text, int timeoutMs, const std::function<bool()>& done) override;

private:
    // Not owned, and null when there is no window, as in main(); otherwise it must stay alive
    // while dialogs are opened through this object.
    QWidget* parent_;
};
