/*
 * Keeps one process-wide handler for notes about files and passes each note to it; while none is
 * set, notes are dropped.
 */
#include "platform/durability.h"

#include <utility>

namespace platform {

namespace {

FileNoteHandler& Handler() {
    static FileNoteHandler handler;
    return handler;
}

} // namespace

void SetFileNoteHandler(FileNoteHandler handler) {
    Handler() = std::move(handler);
}

void NoteAboutFile(const std::u16string& note) {
    if (Handler()) {
        Handler()(note);
    }
}

} // namespace platform
