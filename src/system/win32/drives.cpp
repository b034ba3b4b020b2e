/*
 * Lists the Windows drive letters with their selector text and kind. ReadDrives walks the
 * GetLogicalDrives bit mask and asks each drive for its type, its label and, for a remote drive,
 * its connection name. DriveText then formats the entry in lower case or drops a type it does not
 * show. DriveInfoOf turns a Drive into a DriveInfo named "x:" with root "x:\".
 */
#include "system/win32/drives.h"

#include <windows.h>
#include <winnetwk.h>

#include <vector>

namespace corvane {

namespace {

// ASCII letters only; anything else is returned as it is.
char LowerLetter(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// Gives an empty label when the volume query fails.
std::string VolumeLabel(const std::string& root) {
    char label[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr,
                                 nullptr, 0)) {
        return {};
    }
    return label;
}

// Starts at MAX_PATH and grows the buffer to the length that ERROR_MORE_DATA reports. It gives up
// on any other error, or when the reported length would not make the buffer larger, so the loop
// cannot repeat forever.
std::optional<std::string> RemoteName(const std::string& device) {
    std::vector<char> buffer(MAX_PATH);
    while (true) {
        DWORD length = static_cast<DWORD>(buffer.size());
        const DWORD rc = ::WNetGetConnectionA(device.c_str(), buffer.data(), &length);
        if (rc == NO_ERROR) {
            return std::string(buffer.data());
        }
        if (rc != ERROR_MORE_DATA || length <= buffer.size()) {
            return std::nullopt;
        }
        buffer.resize(length);
    }
}

}  // namespace

// CharLowerBuffA lowers letters by the system's ANSI code page, not just ASCII; empty text is
// returned without the call.
std::string LowerCase(std::string text) {
    if (!text.empty()) {
        ::CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    }
    return text;
}

// For example, 'C' as a fixed drive labelled "System" gives "c: [system]", and a mapped 'Z' to
// "\\Server\Share" gives "z: \\server\share". A remote drive without a connection name falls back
// to its label, and a removable drive shows only "a:". Any other type gives nothing, and
// ReadDrives leaves that drive out.
std::optional<std::string> DriveText(char letter, unsigned type, const std::string& label,
                                     const std::optional<std::string>& remoteName) {
    std::string text{LowerLetter(letter), ':'};
    switch (type) {
        case DRIVE_FIXED:
        case DRIVE_CDROM:
        case DRIVE_RAMDISK:
            return text + " [" + LowerCase(label) + "]";
        case DRIVE_REMOTE:
            if (remoteName) {
                return text + " " + LowerCase(*remoteName);
            }
            return text + " [" + LowerCase(label) + "]";
        case DRIVE_REMOVABLE:
            return text;
        default:
            return std::nullopt;
    }
}

std::vector<Drive> ReadDrives() {
    std::vector<Drive> drives;
    const DWORD present = ::GetLogicalDrives();
    // Bit i stands for the letter 'A'+i, so 26 bits cover A to Z.
    for (int i = 0; i < 26; ++i) {
        if ((present & (1u << i)) == 0) {
            continue;
        }
        const char letter = static_cast<char>('A' + i);
        const std::string device{letter, ':'};
        const std::string root = device + "\\";
        const UINT type = ::GetDriveTypeA(root.c_str());
        // A removable drive shows no label, so its medium is never asked for.
        const std::string label = type == DRIVE_REMOVABLE ? std::string() : VolumeLabel(root);
        const std::optional<std::string> remote =
            type == DRIVE_REMOTE ? RemoteName(device) : std::nullopt;
        if (auto text = DriveText(letter, type, label, remote)) {
            drives.push_back(Drive{LowerLetter(letter), type, std::move(*text)});
        }
    }
    return drives;
}

// Only remote and CD-ROM types get their own icon; removable, RAM disk and fixed drives all count
// as Fixed.
DriveKind DriveKindOf(unsigned type) {
    switch (type) {
        case DRIVE_REMOTE:
            return DriveKind::Network;
        case DRIVE_CDROM:
            return DriveKind::Disc;
        default:
            return DriveKind::Fixed;
    }
}

DriveInfo DriveInfoOf(const Drive& drive) {
    const std::string name{drive.letter, ':'};
    return {name, drive.text, name + "\\", DriveKindOf(drive.type)};
}

}  // namespace corvane
