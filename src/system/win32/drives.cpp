#include "system/win32/drives.h"

#include <windows.h>
#include <winnetwk.h>

#include <vector>

#include "system/exception.h"
#include "system/folderlisting.h"
#include "system/paths.h"

namespace corvane {

namespace {

char LowerLetter(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

char UpperLetter(char letter) {
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

std::string VolumeLabel(const std::string& root) {
    char label[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr,
                                 nullptr, 0)) {
        return {};
    }
    return label;
}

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

std::string LowerCase(std::string text) {
    if (!text.empty()) {
        ::CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    }
    return text;
}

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

DriveState::DriveState() : drives_(ReadDrives()) {}

std::string DriveState::DriveOf(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') {
        return {};
    }
    const char letter = LowerLetter(path[0]);
    if (letter < 'a' || letter > 'z') {
        return {};
    }
    return std::string{letter, ':'};
}

std::string DriveState::CurrentFolderOn(const std::string& drive) {
    const std::string device{UpperLetter(drive.empty() ? '\0' : drive[0]), ':'};
    std::vector<char> buffer(MAX_PATH);
    while (true) {
        const DWORD length = ::GetFullPathNameA(device.c_str(), static_cast<DWORD>(buffer.size()),
                                                buffer.data(), nullptr);
        if (length == 0) {
            return device + "\\";
        }
        if (length < buffer.size()) {
            return WithoutTrailingSeparator(std::string(buffer.data(), length));
        }
        buffer.resize(length);
    }
}

std::string DriveState::Enter(const std::string& path) {
    if (!::SetCurrentDirectoryA(path.c_str())) {
        throw EInOutError(static_cast<int>(::GetLastError()));
    }
    const std::optional<std::string> folder = CurrentDirectory();
    if (!folder) {
        throw EInOutError(static_cast<int>(::GetLastError()));
    }
    // Windows keeps each drive's current folder in an environment variable
    // named "=X:", which is where GetFullPathNameA("X:") looks.
    const std::string drive = DriveOf(*folder);
    if (!drive.empty()) {
        const std::string variable{'=', UpperLetter(drive[0]), ':'};
        ::SetEnvironmentVariableA(variable.c_str(), folder->c_str());
    }
    return *folder;
}

DriveState& DriveState::Process() {
    static DriveState state;
    return state;
}

}  // namespace corvane
