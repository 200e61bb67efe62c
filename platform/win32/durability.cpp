#include "platform/durability.h"

// NTFS journals its folder entries, and every write of a run is flushed as it is made, so the syncs
// that POSIX needs have nothing to do here.

namespace platform {

void SyncFolder(const std::u16string&) {}

void SyncVolume(const std::u16string& folder) {
    NoteDiskStep(DiskStep::volumeSync, folder);
}

StagedWrites::StagedWrites() = default;

StagedWrites::~StagedWrites() = default;

// Every write is flushed and moved into place with its flush (WriteWholeFile): nothing waits for a
// volume sync, so nothing is left to place or to remove.
std::optional<FileVersion> StagedWrites::Stage(const std::u16string& path, std::string_view bytes,
                                               const FileVersion* expected) {
    return WriteWholeFile(path, bytes, expected);
}

void StagedWrites::PlaceAll(const PlacedHandler&) {}

void CopyFileMode(const std::u16string&, const std::u16string&) {}

} // namespace platform
