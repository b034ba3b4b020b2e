/*
 * Builds the Linux drive list from a mountinfo text and a folder of label symlinks, and gives
 * VolumeState its POSIX behaviour. ReadMountedVolumes reads the text and has ParseMountInfo split
 * and filter it into one volume per mount point. It drops mount points that are not folders, then
 * attaches labels by matching each volume's resolved source device against the resolved targets
 * that ReadVolumeLabels collects. DrivesOf turns the volumes into DriveInfo entries whose drive
 * and root are both the mount point. VolumeState uses those mount points to find a path's drive
 * and to remember the folder last entered on each; Enter changes the process's current directory
 * and records the result through NoteEntered.
 */
#include "system/posix/volumes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "system/exception.h"
#include "system/paths.h"

namespace corvane {

namespace {

// Kernel interfaces and package images, never a place for the user's files.
constexpr std::string_view kPseudoFileSystems[] = {
    "autofs",          "binfmt_misc", "bpf",         "cgroup",    "cgroup2",
    "configfs",        "debugfs",     "devpts",      "devtmpfs",  "efivarfs",
    "fuse.gvfsd-fuse", "fuse.lxcfs",  "fuse.portal", "fusectl",   "hugetlbfs",
    "mqueue",          "nfsd",        "nsfs",        "proc",      "pstore",
    "ramfs",           "rpc_pipefs",  "securityfs",  "selinuxfs", "squashfs",
    "sysfs",           "tracefs"};

// Value 0 to 15 of a hexadecimal digit in either case, -1 for anything else; for example 'c' and
// 'C' both give 12.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// Splits on the space character only, so a tab stays inside a field; runs of blanks give no empty
// fields, and "  a  b " gives {"a", "b"}. The views point into `line` and live only as long as the
// caller's text.
std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') {
            ++at;
        }
        // find gives npos when no blank follows, and min clamps that to the end of the line.
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) {
            fields.push_back(line.substr(at, end - at));
        }
        at = end;
    }
    return fields;
}

// False on any statx failure, a missing path included, as well as for anything that is not a
// directory.
bool IsFolderWithoutWaiting(const std::string& path) {
    // Cached attributes only, and no automount: a dead network mount must not
    // hold up building the drive list.
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, STATX_TYPE, &info) !=
        0) {
        return false;
    }
    return S_ISDIR(info.stx_mode);
}

// Falls back to the path unchanged when realpath fails, for example on a dangling link, so callers
// still have a key to compare. realpath with a null buffer allocates the result, which is why it
// is freed below.
std::string ResolvedPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// Owns one descriptor and closes it when the scope ends; a negative value from a failed open is
// kept but never closed. Copying is deleted so the descriptor is closed only once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// Only a backslash with at least three characters after it can start an escape. The first octal
// digit is limited to 0 to 3 so the value fits a byte: "a\040b" gives 'a', 0*64+4*8+0 = 32, then
// 'b'. A backslash that starts neither form, or comes too close to the end, is copied as it is.
std::string UnescapeMountField(std::string_view field) {
    std::string result;
    result.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            if (field[i + 1] >= '0' && field[i + 1] <= '3' && IsOctal(field[i + 2]) &&
                IsOctal(field[i + 3])) {
                result.push_back(static_cast<char>(
                    (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
                // Skips the three consumed characters; the loop's ++i then moves past the last of
                // them.
                i += 3;
                continue;
            }
            if (field[i + 1] == 'x' && HexValue(field[i + 2]) >= 0 && HexValue(field[i + 3]) >= 0) {
                result.push_back(
                    static_cast<char>(HexValue(field[i + 2]) * 16 + HexValue(field[i + 3])));
                i += 3;
                continue;
            }
        }
        result.push_back(field[i]);
    }
    return result;
}

bool IsUserVolume(std::string_view fileSystem, std::string_view mountPoint) {
    if (std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), fileSystem) !=
        std::end(kPseudoFileSystems)) {
        return false;
    }
    // The component-boundary test means a mount at "/procfs" or "/devices" is not caught by these
    // prefixes.
    if (PathAtOrBelow(mountPoint, "/proc") || PathAtOrBelow(mountPoint, "/sys") ||
        PathAtOrBelow(mountPoint, "/dev")) {
        return false;
    }
    return !(fileSystem == "tmpfs" && PathAtOrBelow(mountPoint, "/run"));
}

// Each mountinfo line holds mount ID, parent ID, device, root, mount point and options, then
// optional fields ended by a lone "-", then type, source and super options.
std::vector<Volume> ParseMountInfo(std::string_view text) {
    std::map<std::string, Volume> byMountPoint;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::vector<std::string_view> fields = SplitBlanks(text.substr(at, end - at));
        // Skips the newline; a last line without one ends the loop, since end is then the text
        // size.
        at = end + 1;

        // The first "-" field ends the optional fields. Six fields before it make fields[4] the
        // mount point, and three from it guarantee that type and source exist.
        const auto separator = std::find(fields.begin(), fields.end(), "-");
        if (separator == fields.end() || std::distance(fields.begin(), separator) < 6 ||
            std::distance(separator, fields.end()) < 3) {
            continue;
        }
        Volume volume;
        volume.mountPoint = UnescapeMountField(fields[4]);
        volume.fileSystem = UnescapeMountField(*(separator + 1));
        volume.source = UnescapeMountField(*(separator + 2));
        // An empty or relative mount point cannot be a drive and is dropped along with non-user
        // volumes.
        if (volume.mountPoint.empty() || volume.mountPoint.front() != '/' ||
            !IsUserVolume(volume.fileSystem, volume.mountPoint)) {
            continue;
        }
        // Keyed by mount point, so a later line for the same point replaces the earlier one, and
        // map order sorts the result in byte order.
        byMountPoint[volume.mountPoint] = std::move(volume);
    }
    if (byMountPoint.find("/") == byMountPoint.end()) {
        byMountPoint["/"] = Volume{"/", "", "", ""};
    }
    std::vector<Volume> volumes;
    volumes.reserve(byMountPoint.size());
    for (auto& entry : byMountPoint) {
        volumes.push_back(std::move(entry.second));
    }
    return volumes;
}

// A folder that cannot be opened gives an empty map. Names starting with "." are skipped, "." and
// ".." included. Each link is keyed by the device it resolves to; emplace keeps the first name
// readdir returns when two links reach the same device.
std::map<std::string, std::string> ReadVolumeLabels(const std::string& labelFolder) {
    std::map<std::string, std::string> labels;
    DIR* folder = ::opendir(labelFolder.c_str());
    if (folder == nullptr) {
        return labels;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.') {
            continue;
        }
        const std::string device = ResolvedPath(labelFolder + "/" + name);
        labels.emplace(device, UnescapeMountField(name));
    }
    ::closedir(folder);
    return labels;
}

std::vector<Volume> ReadMountedVolumes(const std::string& mountInfoPath,
                                       const std::string& labelFolder) {
    // A file that cannot be opened inserts nothing, so the text is empty and ParseMountInfo yields
    // only the "/" volume.
    std::ifstream in(mountInfoPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<Volume> volumes = ParseMountInfo(text.str());
    const std::map<std::string, std::string> labels = ReadVolumeLabels(labelFolder);

    std::vector<Volume> result;
    for (Volume& volume : volumes) {
        // Bind mounts of single files (as containers make for /etc/hosts) are no drives.
        if (volume.mountPoint != "/" && !IsFolderWithoutWaiting(volume.mountPoint)) {
            continue;
        }
        // Only a source that is an absolute path, such as a device node, can match a label. It is
        // resolved so that both sides compare canonical device paths.
        if (!volume.source.empty() && volume.source.front() == '/') {
            const auto label = labels.find(ResolvedPath(volume.source));
            if (label != labels.end()) {
                volume.label = label->second;
            }
        }
        result.push_back(std::move(volume));
    }
    return result;
}

DriveKind DriveKindOf(std::string_view fileSystem) {
    constexpr std::array<std::string_view, 9> kNetwork = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "davfs", "fuse.rclone"};
    constexpr std::array<std::string_view, 2> kDisc = {"iso9660", "udf"};
    if (std::find(kNetwork.begin(), kNetwork.end(), fileSystem) != kNetwork.end()) {
        return DriveKind::Network;
    }
    if (std::find(kDisc.begin(), kDisc.end(), fileSystem) != kDisc.end()) {
        return DriveKind::Disc;
    }
    return DriveKind::Fixed;
}

namespace {

// Keeps the volumes' order; each entry uses the mount point as both its drive name and its root,
// with the selector text from VolumeText.
std::vector<DriveInfo> DrivesOf(const std::vector<Volume>& volumes) {
    std::vector<DriveInfo> drives;
    drives.reserve(volumes.size());
    for (const Volume& volume : volumes) {
        drives.push_back({volume.mountPoint, VolumeText(volume), volume.mountPoint,
                          DriveKindOf(volume.fileSystem)});
    }
    return drives;
}

}  // namespace

// Reads the mounted volumes and delegates; the drive-list constructor then records the current
// directory as entered.
VolumeState::VolumeState() : VolumeState(ReadMountedVolumes()) {}

VolumeState::VolumeState(const std::vector<Volume>& volumes) : VolumeState(DrivesOf(volumes)) {}

// Rebuilds the list of mount points on each call and takes the longest one that holds the path, so
// "/mnt/a/b" goes to "/mnt/a" rather than "/".
std::string VolumeState::DriveOf(std::string_view path) const {
    std::vector<std::string> mountPoints;
    mountPoints.reserve(drives_.size());
    for (const DriveInfo& drive : drives_) {
        mountPoints.push_back(drive.drive);
    }
    return MountPointOf(mountPoints, path);
}

// A drive here is named by its mount point, which is also its top folder.
std::string VolumeState::RootOf(const std::string& drive) const {
    return drive;
}

// A drive never entered yet reports its mount point, which is its root.
std::string VolumeState::CurrentFolderOn(const std::string& drive) const {
    const auto entered = lastEntered_.find(drive);
    return entered == lastEntered_.end() ? drive : entered->second;
}

// A path on no drive, such as a relative or empty one, leaves the record untouched.
void VolumeState::NoteEntered(const std::string& folder) {
    const std::string drive = DriveOf(folder);
    if (!drive.empty()) {
        lastEntered_[drive] = folder;
    }
}

std::string VolumeState::Enter(const std::string& path) {
    // Opening for reading first refuses a folder that could be entered but not
    // listed, so a refused folder never becomes the current directory.
    const FileDescriptor target(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (target.Get() < 0) {
        throw EInOutError(EInOutError::CodeFromErrno(errno));
    }
    // O_PATH lets the old directory be re-entered even when it cannot be read. If this open fails,
    // the restore below is skipped.
    const FileDescriptor previous(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // On failure the current directory has not moved, so nothing needs restoring.
    if (::fchdir(target.Get()) != 0) {
        throw EInOutError(EInOutError::CodeFromErrno(errno));
    }
    const std::optional<std::string> folder = CurrentDirectory();
    if (!folder) {
        // errno is saved here because the restoring fchdir below may change it.
        const int error = errno;
        if (previous.Get() >= 0) {
            // The outcome of going back is ignored; the error thrown is the one from reading the
            // new directory.
            [[maybe_unused]] const int ignored = ::fchdir(previous.Get());
        }
        throw EInOutError(EInOutError::CodeFromErrno(error));
    }
    // The folder is recorded as the platform reports it, with links resolved, rather than as
    // `path` was given.
    NoteEntered(*folder);
    return *folder;
}

}  // namespace corvane
