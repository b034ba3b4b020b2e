#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// What a drive selector's icon shows.
enum class DriveKind { Fixed, Network, Disc };

// One drive of the drive selector, whatever the platform takes for a drive: a
// mounted volume on Linux, a drive letter on Windows.
struct DriveInfo {
    std::string drive;  // what the browsers call it: the mount point, or "c:"
    std::string text;   // what the selector shows
    std::string root;   // its top folder: the mount point, or "c:\"
    DriveKind kind = DriveKind::Fixed;

    bool operator==(const DriveInfo&) const = default;
};

// One mounted volume standing in for a drive. All texts are bytes as the kernel
// gives them (mount points unescaped).
struct Volume {
    std::string mountPoint;
    std::string source;
    std::string fileSystem;
    std::string label;  // empty when the volume has none

    bool operator==(const Volume&) const = default;
};

// Whether `path` is `folder` or lies below it, at a component boundary.
bool PathAtOrBelow(std::string_view path, std::string_view folder);

// The text a drive selector shows: the mount point, then a blank and the label in
// square brackets when there is one.
std::string VolumeText(const Volume& volume);

// The longest of `mountPoints` that is a prefix of the absolute `path` at a
// component boundary ("/mnt/a" holds "/mnt/a" and "/mnt/a/b", not "/mnt/ab");
// empty when none is (a relative or empty path).
std::string MountPointOf(const std::vector<std::string>& mountPoints, std::string_view path);

// The platform's state of the drives: the drive table taken once, and the
// folder current on each drive. The browsers of one window share one. The
// drives present now, what counts as a path's drive, the current folder on a
// drive and Enter are the platform's own.
class VolumeState {
public:
    // The drives present now; the current directory counts as entered on its drive.
    VolumeState();
    explicit VolumeState(std::vector<DriveInfo> drives);
#ifndef _WIN32
    explicit VolumeState(const std::vector<Volume>& volumes);
#endif

    const std::vector<DriveInfo>& Drives() const {
        return drives_;
    }

    // The drive that holds `path`: the mount point of the volume that holds it,
    // or on Windows its first two characters in lower case when they are a
    // letter and a colon. Empty for a path on no drive (relative, a network path).
    std::string DriveOf(std::string_view path) const;

    // The top folder of `drive`, as the folder list's first entry opens it.
    std::string RootOf(const std::string& drive) const;

    // The folder current on `drive`: the one last entered on it, else its root.
    std::string CurrentFolderOn(const std::string& drive) const;

    // Makes `path` the process's current directory and returns the folder text
    // as the platform then reports it. A folder that cannot be entered, or
    // cannot be listed, raises EInOutError with the system's code, and the
    // current directory stays as it was.
    std::string Enter(const std::string& path);

    // A change of folder reads the folder once. The folder list offers the WAV
    // files it read together with the subfolders; a file list that enters the
    // same folder while the offer stands (within the folder list's change event)
    // takes them instead of reading the folder a second time. The offer is
    // withdrawn when the returned object goes.
    class WavFilesOffer {
    public:
        explicit WavFilesOffer(VolumeState& state) : state_(state) {}
        ~WavFilesOffer() { state_.offered_.reset(); }
        WavFilesOffer(const WavFilesOffer&) = delete;
        WavFilesOffer& operator=(const WavFilesOffer&) = delete;

    private:
        VolumeState& state_;
    };
    [[nodiscard]] WavFilesOffer OfferWavFiles(const std::string& folder,
                                              std::vector<std::string> names);
    // The offered names when they are those of `folder`; each offer is taken once.
    std::optional<std::vector<std::string>> TakeWavFiles(const std::string& folder);

    // The program's one instance, made on first use.
    static VolumeState& Process();

private:
    struct Offered {
        std::string folder;
        std::vector<std::string> names;
    };

    void NoteEntered(const std::string& folder);

    std::vector<DriveInfo> drives_;
    // Where the platform keeps no current folder per drive itself.
    std::map<std::string, std::string> lastEntered_;
    std::optional<Offered> offered_;
};

}  // namespace corvane
