#pragma once

#include "core/qt_text.h"
#include "core/work_hooks.h"
#include "platform/durability.h"

// While it lives, what the file writes could not keep (an extended attribute) goes to the log.
class FileNotesToLog {
public:
    explicit FileNotesToLog(WorkHooks& hooks) {
        platform::SetFileNoteHandler(
            [&hooks](const std::u16string& note) { hooks.Logme(QStringLiteral("  ") + ToQString(note)); });
    }
    ~FileNotesToLog() { platform::SetFileNoteHandler(nullptr); }
    FileNotesToLog(const FileNotesToLog&) = delete;
    FileNotesToLog& operator=(const FileNotesToLog&) = delete;
};
