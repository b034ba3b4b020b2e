#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One entry of the drive selector.
struct Drive {
    char letter = 'c';  // lower case
    unsigned type = 0;  // as GetDriveTypeA reports it
    std::string text;   // as the selector shows it

    bool operator==(const Drive&) const = default;
};

// The selector's text for a drive: the letter in lower case and a colon; for a
// fixed, CD-ROM or RAM drive a blank and the volume label in lower case in
// square brackets ("[]" without one); for a network drive a blank and the
// connection's remote name in lower case, or the bracketed label when that
// cannot be read; for a removable drive nothing more. Nothing for a drive of
// any other type, which is not listed.
std::optional<std::string> DriveText(char letter, unsigned type, const std::string& label,
                                     const std::optional<std::string>& remoteName);

// The drives present now, a to z, each with its type and text.
std::vector<Drive> ReadDrives();

// Text in lower case by the system code page's rules, as Windows lowers it.
std::string LowerCase(std::string text);

// The platform's state of the drives: the drive list taken once, and the folder
// that Windows keeps as current on each drive.
class DriveState {
public:
    DriveState();
    explicit DriveState(std::vector<Drive> drives) : drives_(std::move(drives)) {}

    const std::vector<Drive>& Drives() const { return drives_; }

    // "x:" for a folder text that begins with a drive letter and a colon,
    // in lower case; empty for any other text.
    static std::string DriveOf(std::string_view path);

    // The folder current on `drive` ("x:"): the one last entered on it, or its root.
    static std::string CurrentFolderOn(const std::string& drive);

    // Makes `path` the process's current directory and returns the folder text
    // as Windows then reports it; the folder also becomes the drive's current
    // one. A folder that cannot be entered raises EInOutError with the
    // system's error code, and the current directory stays as it was.
    static std::string Enter(const std::string& path);

    // The program's one instance, made on first use.
    static DriveState& Process();

private:
    std::vector<Drive> drives_;
};

}  // namespace corvane
