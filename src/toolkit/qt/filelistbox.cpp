/*
 * Keeps the shown folder in directory_ and refills the entries through RebuildEntries whenever it
 * changes. It uses names the volume state already holds for that folder and reads the folder only
 * when none are offered.
 */
#include "toolkit/qt/filelistbox.h"

#include "system/folderlisting.h"
#include "system/paths.h"

namespace corvane {

TFileListBox::TFileListBox(QWidget* parent, VolumeState& volumes)
    : NameListBox(parent), volumes_(volumes), directory_(CurrentDirectory().value_or("")) {
    setAccessibleName(QStringLiteral("Files"));
    if (!directory_.empty()) {
        std::vector<std::string> names = ReadWavFiles(directory_);
        RebuildEntries([&names](std::vector<std::string>& entries, const std::vector<char>&, int) {
            entries = std::move(names);
            return Rebuilt{};
        });
    }
}

void TFileListBox::SetDrive(const std::string& drive) {
    // Comparing volumes skips re-entering when the shown folder is already on `drive`.
    if (drive != volumes_.DriveOf(directory_)) {
        ApplyFilePath(volumes_.CurrentFolderOn(drive));
    }
}

void TFileListBox::ApplyFilePath(const std::string& path) {
    if (path.empty() || SameFileName(path, directory_)) {
        return;
    }
    std::string folder = volumes_.Enter(WithoutTrailingSeparator(path));
    // Names offered by the folder list's read of the same folder spare a second read.
    std::optional<std::vector<std::string>> offered = volumes_.TakeWavFiles(folder);
    std::vector<std::string> names = offered ? std::move(*offered) : ReadWavFiles(folder);
    // Assigned only after Enter returns, so a folder that Enter rejects by throwing leaves
    // directory_ and the entries as they were.
    directory_ = std::move(folder);
    RebuildEntries([&names](std::vector<std::string>& entries, const std::vector<char>&, int) {
        entries = std::move(names);
        return Rebuilt{};
    });
}

}  // namespace corvane
