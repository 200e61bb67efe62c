#pragma once

#include "platform/file_io.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// What makes a change survive a crash or a power cut, beyond the flush of each written file.

// Makes the entries of one folder durable: names created, renamed or removed in it. POSIX makes a
// rename or a removal durable only once its folder is synced; on Windows NTFS journals them, so this
// does nothing there. Raises Error ("Cannot sync folder \"%s\". %s") when the system refuses.
void SyncFolder(const std::u16string& folder);

// Makes everything written so far on the volume that holds `folder` durable, files and folders
// alike: one call instead of one flush per file. Nothing to do on Windows, where every write of a
// run is flushed as it is made.
void SyncVolume(const std::u16string& folder);

// WriteWholeFile without its flush to disk: for a run that syncs the volume once at its end. On
// Windows it is WriteWholeFile itself.
FileVersion WriteWholeFileUnflushed(const std::u16string& path, std::string_view bytes,
                                    const FileVersion* expected = nullptr);

// Gives the file at `to` the permission bits of the file at `from` (a restored file gets the mode
// its backup copy has). Windows keeps no such bits: nothing to do there.
void CopyFileMode(const std::u16string& from, const std::u16string& to);

// Receives what a write could not keep but did not fail for (an extended attribute that could not
// be copied onto the new file). Set for the length of a run; unset, such notes are dropped.
using FileNoteHandler = std::function<void(const std::u16string& note)>;
void SetFileNoteHandler(FileNoteHandler handler);
void NoteAboutFile(const std::u16string& note);

} // namespace platform
