#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/volumes.h"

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

// The selector's icon for a drive of `type`: a network drive's, a CD-ROM's, or
// a fixed disk's for the rest.
DriveKind DriveKindOf(unsigned type);

// The drive as the browsers take it: "c:", its text, its root "c:\", its kind.
DriveInfo DriveInfoOf(const Drive& drive);

}  // namespace corvane
