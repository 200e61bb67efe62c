#pragma once

#include "platform/file_io.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The writes of a run that replaces or creates many files, made durable together instead of one
// flush each, in the order that leaves no name on bytes a power cut can take: every file's new bytes
// go into a temporary file beside it, unflushed (Stage); PlaceAll syncs the volume once, puts them
// all on the disk, and only then gives each its file's name; a last SyncVolume by the caller makes
// the names durable. Each file is written as WriteWholeFile writes it (permission bits, owner and
// extended attributes kept; a file with other hard links, in a folder where no file can be created,
// or on a full volume written in place, flushed, when it is staged). No bytes stay in memory between
// Stage and PlaceAll, and no file stays open. On Windows, where every write is flushed before its
// move, Stage is WriteWholeFile itself and PlaceAll has nothing left to do.
class StagedWrites {
public:
    StagedWrites();
    StagedWrites(const StagedWrites&) = delete;
    StagedWrites& operator=(const StagedWrites&) = delete;
    // Removes the temporary files that were not placed: a run that failed leaves none behind.
    ~StagedWrites();

    // Writes the bytes for the file at `path` (created when missing). Raises what WriteWholeFile
    // raises; with `expected` the file is checked here and again just before it is placed. Gives the
    // version the file holds now when the bytes are under its name already (written in place, or on
    // Windows), and nothing while they wait for PlaceAll.
    std::optional<FileVersion> Stage(const std::u16string& path, std::string_view bytes,
                                     const FileVersion* expected = nullptr);

    // Told of each file as it takes its name: which Stage call staged it (0 for the first that
    // succeeded), and the version the file holds now.
    using PlacedHandler = std::function<void(std::size_t staged, const FileVersion& version)>;

    // Syncs the volumes that hold the staged files, then puts each in its place, in the order staged.
    // Raises "Cannot sync folder" (nothing placed), or the first failure as WriteWholeFile would for
    // that file: the files placed before it stay placed, the temporary files of the others go.
    void PlaceAll(const PlacedHandler& placed = {});

private:
    // Kept in the system's own encoding (POSIX), so that the names placed are exactly those staged.
    struct Staged {
        std::u16string path;      // as given to Stage
        std::string target;       // the file it replaces, links resolved
        std::string temporary;    // its new bytes; empty once placed, or when written in place
        std::uint64_t volume = 0; // the device that holds the temporary file
        bool existed = false;
        bool checked = false; // whether `expected` holds the version to find before placing
        FileVersion expected;
        std::size_t index = 0; // which Stage call staged it
        FileVersion written;   // the temporary file's, which the file holds once placed
    };
    std::vector<Staged> staged_;
    std::size_t stageCalls_ = 0; // those that succeeded
};

// Gives the file at `to` the permission bits of the file at `from` (a restored file gets the mode
// its backup copy has). Windows keeps no such bits: nothing to do there.
void CopyFileMode(const std::u16string& from, const std::u16string& to);

// Receives what a write could not keep but did not fail for (an extended attribute that could not
// be copied onto the new file). Set for the length of a run; unset, such notes are dropped.
using FileNoteHandler = std::function<void(const std::u16string& note)>;
void SetFileNoteHandler(FileNoteHandler handler);
void NoteAboutFile(const std::u16string& note);

// The steps by which new bytes reach the disk, in the order they are made, for a test that checks
// that order: a power cut between any two of them must leave every name on complete bytes, so a
// rename may follow an unflushed write only once a volume sync lies between them. `path` is the
// file's as the writer was given it, or the folder given to SyncVolume.
enum class DiskStep {
    unflushedWrite, // the new bytes are in a temporary file, maybe still only in memory
    flushedWrite,   // the new bytes are on the disk: a flushed temporary, a file written in place, or
                    // (Windows) the whole write, moved into place too
    volumeSync,     // everything written so far on the volume is on the disk
    rename,         // a temporary file took the file's name
};
using DiskStepObserver = std::function<void(DiskStep step, const std::u16string& path)>;
void SetDiskStepObserver(DiskStepObserver observer);
void NoteDiskStep(DiskStep step, const std::u16string& path);

} // namespace platform
