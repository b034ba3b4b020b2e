/*
 * Holds the drive code that does not depend on the platform: path prefix tests, selector text,
 * longest mount point lookup, and the VolumeState members shared by every platform, namely the WAV
 * file offer and the process-wide instance.
 */
#include "system/volumes.h"

#include "system/paths.h"

namespace corvane {

// The character after the prefix must be a separator, so ("/mnt/ab", "/mnt/a") is false. It also
// makes ("/x", "/") false, because 'x' follows the "/".
bool PathAtOrBelow(std::string_view path, std::string_view folder) {
    return path == folder || (path.size() > folder.size() && path.starts_with(folder) &&
                              path[folder.size()] == kPathSeparator);
}

std::string VolumeText(const Volume& volume) {
    if (volume.label.empty()) {
        return volume.mountPoint;
    }
    return volume.mountPoint + " [" + volume.label + "]";
}

std::string MountPointOf(const std::vector<std::string>& mountPoints, std::string_view path) {
    if (path.empty() || path.front() != '/') {
        return {};
    }
    const std::string* best = nullptr;
    for (const std::string& mountPoint : mountPoints) {
        // "/" is tested apart because PathAtOrBelow alone would reject it for every path but "/".
        const bool holds = mountPoint == "/" || PathAtOrBelow(path, mountPoint);
        // Only a strictly longer match replaces the best, so among duplicate mount points the
        // first is kept.
        if (holds && (best == nullptr || mountPoint.size() > best->size())) {
            best = &mountPoint;
        }
    }
    return best == nullptr ? std::string() : *best;
}

VolumeState::VolumeState(std::vector<DriveInfo> drives) : drives_(std::move(drives)) {
    if (const auto current = CurrentDirectory()) {
        NoteEntered(*current);
    }
}

VolumeState::WavFilesOffer VolumeState::OfferWavFiles(const std::string& folder,
                                                      std::vector<std::string> names) {
    // A new offer replaces any offer still standing.
    offered_ = Offered{folder, std::move(names)};
    return WavFilesOffer(*this);
}

std::optional<std::vector<std::string>> VolumeState::TakeWavFiles(const std::string& folder) {
    if (!offered_ || offered_->folder != folder) {
        return std::nullopt;
    }
    // Moved out and reset so that a second take for the same folder gets nothing.
    std::vector<std::string> names = std::move(offered_->names);
    offered_.reset();
    return names;
}

VolumeState& VolumeState::Process() {
    // Built on the first call, with its drive table read once for the rest of the run.
    static VolumeState state;
    return state;
}

}  // namespace corvane
