/*
 * Implements the Windows side of VolumeState: the drive list comes from ReadDrives, and a drive's
 * current folder is the one Windows keeps per drive. Enter changes the process directory with
 * _chdir, reads the resulting folder back and records it as its drive's current folder, so that a
 * later CurrentFolderOn for that drive finds it.
 */
#include <direct.h>
#include <stdlib.h>
#include <windows.h>

#include <vector>

#include "system/exception.h"
#include "system/folderlisting.h"
#include "system/paths.h"
#include "system/volumes.h"
#include "system/win32/drives.h"

namespace corvane {

namespace {

// ASCII only and independent of the code page; any other byte passes through unchanged.
char LowerLetter(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

char UpperLetter(char letter) {
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

std::vector<DriveInfo> PresentDrives() {
    std::vector<DriveInfo> drives;
    for (const Drive& drive : ReadDrives()) {
        drives.push_back(DriveInfoOf(drive));
    }
    return drives;
}

}  // namespace

VolumeState::VolumeState() : VolumeState(PresentDrives()) {}

std::string VolumeState::DriveOf(std::string_view path) const {
    // A path without a letter and a colon, such as "\\server\share", has no drive and gives an
    // empty text.
    if (path.size() < 2 || path[1] != ':') {
        return {};
    }
    const char letter = LowerLetter(path[0]);
    // "D:\x" gives "d:"; a character other than a letter before the colon gives an empty text.
    if (letter < 'a' || letter > 'z') {
        return {};
    }
    return std::string{letter, ':'};
}

std::string VolumeState::RootOf(const std::string& drive) const {
    return drive.empty() ? std::string() : drive + kPathSeparator;
}

// Windows keeps each drive's current folder itself; GetFullPathNameA("X:")
// reads it.
std::string VolumeState::CurrentFolderOn(const std::string& drive) const {
    const std::string device{UpperLetter(drive.empty() ? '\0' : drive[0]), ':'};
    std::vector<char> buffer(MAX_PATH);
    while (true) {
        const DWORD length = ::GetFullPathNameA(device.c_str(), static_cast<DWORD>(buffer.size()),
                                                buffer.data(), nullptr);
        // When the system cannot answer, the result falls back to the device followed by
        // kPathSeparator, which is the drive's root.
        if (length == 0) {
            return device + kPathSeparator;
        }
        if (length < buffer.size()) {
            // WithoutTrailingSeparator keeps a root such as "D:\" whole and strips the trailing
            // separators of any other folder.
            return WithoutTrailingSeparator(std::string(buffer.data(), length));
        }
        // A too-small buffer makes the call return the size it needs, null included, so the next
        // pass fits.
        buffer.resize(length);
    }
}

std::string VolumeState::Enter(const std::string& path) {
    if (::_chdir(path.c_str()) != 0) {
        // The thrown code is the DOS error that _chdir left, not errno.
        throw EInOutError(static_cast<int>(_doserrno));
    }
    // The folder is read back instead of taken from path, so a relative path is recorded in its
    // full form.
    const std::optional<std::string> folder = CurrentDirectory();
    if (!folder) {
        throw EInOutError(static_cast<int>(::GetLastError()));
    }
    NoteEntered(*folder);
    return *folder;
}

// The folder becomes its drive's current one in the environment variable "=X:",
// where GetFullPathNameA("X:") looks. Windows' own run-time library sets it in
// _chdir; Wine's does not.
void VolumeState::NoteEntered(const std::string& folder) {
    const std::string drive = DriveOf(folder);
    if (!drive.empty()) {
        const std::string variable{'=', UpperLetter(drive[0]), ':'};
        ::SetEnvironmentVariableA(variable.c_str(), folder.c_str());
    }
}

}  // namespace corvane
