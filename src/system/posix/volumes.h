#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/volumes.h"

namespace corvane {

// Undoes the octal escapes (\040 for a blank, \011, \012, \134) of a mountinfo
// field, and the \xHH escapes of a /dev/disk/by-label name.
std::string UnescapeMountField(std::string_view field);

// Whether a mount holds a file system that a user keeps files on. Kernel and
// pseudo file systems (proc, sysfs, cgroup, devpts, ...), package images
// (squashfs) and ramfs are left out by type; so is anything mounted at or below
// /proc, /sys and /dev, and tmpfs at or below /run. Disks, removable media,
// network shares, overlay (a container's root) and other tmpfs (/tmp) stay.
bool IsUserVolume(std::string_view fileSystem, std::string_view mountPoint);

// The user volumes of a /proc/self/mountinfo text: one per mount point (a later
// mount over the same point replaces the earlier one), sorted by mount point in
// byte order, "/" always present, labels empty. Lines that do not parse are skipped.
std::vector<Volume> ParseMountInfo(std::string_view text);

// Labels of block devices, from the symlinks of `labelFolder`, keyed by the
// device path each resolves to.
std::map<std::string, std::string> ReadVolumeLabels(
    const std::string& labelFolder = "/dev/disk/by-label");

// The kind of a volume holding the file system `fileSystem`.
DriveKind DriveKindOf(std::string_view fileSystem);

// The user volumes mounted now whose mount points are folders, with their labels.
std::vector<Volume> ReadMountedVolumes(const std::string& mountInfoPath = "/proc/self/mountinfo",
                                       const std::string& labelFolder = "/dev/disk/by-label");

}  // namespace corvane
