/*
 * Windows-only tests of how the folder list and the drive selector treat drive letters, UNC paths
 * and the folder each drive last entered. The entry tests feed FolderListEntries fixed texts. The
 * other two build TDriveComboBox and TDirectoryListBox over fake views and check the selected
 * drive, the index and the entries after each SetDrive or SetDirectory.
 */
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/testsupport.h"
#include "system/paths.h"
#include "system/win32/drives.h"
#include "window/browsers.h"
#include "window/fakecontrols.h"

// Where Windows' drives make the browsers differ: drive letters, the root
// "c:\", the current folder Windows keeps on each drive.
namespace corvane {
namespace {

using Kind = FolderEntry::Kind;
using test::TempDir;

TEST(FolderListEntriesOnWindows, FromTheDrivesRootDownThenSubfolders) {
    // Each case gives a root text, a directory text and its subfolder names, together with the
    // exact entries expected.
    const struct {
        const char* root;
        const char* directory;
        std::vector<std::string> subfolders;
        std::vector<FolderEntry> entries;
    } cases[] = {
        {"c:\\",
         "C:\\Music\\Wav",
         {"a"},
         {{"C:\\", "c:\\", 0, Kind::Path},
          {"C:\\Music", "Music", 1, Kind::Path},
          {"C:\\Music\\Wav", "Wav", 2, Kind::Current},
          {"C:\\Music\\Wav\\a", "a", 3, Kind::Subfolder}}},
        {"c:\\",
         "c:\\",
         {"Music"},
         {{"c:\\", "c:\\", 0, Kind::Current}, {"c:\\Music", "Music", 1, Kind::Subfolder}}},
        {"",
         "\\\\server\\share\\wav",
         {},
         {{"\\\\server\\share\\wav", "\\\\server\\share\\wav", 0, Kind::Current}}},
    };
    // In the first case the root entry's path keeps the directory's own spelling "C:\\", while its
    // name is the root text "c:\\". In the last case an empty root with a UNC path gives a single
    // Current entry named by the whole path.
    for (const auto& c : cases) {
        EXPECT_EQ(FolderListEntries(c.root, c.directory, c.subfolders), c.entries) << c.directory;
    }
}

// The selector's entries are the drives as ReadDrives gives them; a folder
// text selects its drive by its first two characters, letter case ignored.
TEST(DriveComboBoxOnWindows, EntriesAndDrivesOfFolderTexts) {
    test::ScopedCurrentDirectory keep;
    TempDir temp;  // on c:
    // The selector starts on the drive of the current folder, so the test enters a folder on c:
    // first; the later checks then expect "c:" at index 1.
    ASSERT_EQ(ChangeDirectory(temp.Path()), 0);
    std::vector<DriveInfo> drives;
    // In the expected entries below, the removable drive has the kind Fixed, the CD drive Disc and
    // the remote drive Network. Each entry's text is the Drive's third field, and its root is the
    // letter followed by ":\\".
    for (const Drive& drive : std::vector<Drive>{{'a', DRIVE_REMOVABLE, "a:"},
                                                 {'c', DRIVE_FIXED, "c: [system]"},
                                                 {'d', DRIVE_CDROM, "d: []"},
                                                 {'n', DRIVE_REMOTE, "n: \\\\server\\music"}}) {
        drives.push_back(DriveInfoOf(drive));
    }
    VolumeState volumes(drives);
    test::FakeDriveBox view;
    TDriveComboBox selector(view, volumes);
    EXPECT_EQ(view.entries,
              (std::vector<DriveEntry>{{"a:", DriveKind::Fixed, "a:\\"},
                                       {"c: [system]", DriveKind::Fixed, "c:\\"},
                                       {"d: []", DriveKind::Disc, "d:\\"},
                                       {"n: \\\\server\\music", DriveKind::Network, "n:\\"}}));
    EXPECT_EQ(selector.Drive(), "c:");
    EXPECT_EQ(view.index, 1);

    // Letter case is folded, so "N:\\Music\\Wav" selects "n:" at index 3. The letter q:, which has
    // no entry, still becomes the drive text but leaves index -1. A UNC path gives an empty drive
    // and index -1.
    const struct {
        const char* path;
        const char* drive;
        int index;
    } cases[] = {
        {"N:\\Music\\Wav", "n:", 3},   {"d:\\", "d:", 2}, {"A:", "a:", 0}, {"q:\\gone", "q:", -1},
        {"\\\\server\\share", "", -1},
    };
    for (const auto& c : cases) {
        selector.SetDrive(c.path);
        EXPECT_EQ(selector.Drive(), c.drive) << c.path;
        EXPECT_EQ(view.index, c.index) << c.path;
    }
}

// Each drive keeps the folder last entered on it, as Windows keeps it; a drive
// never entered opens at its root.
TEST(DirectoryListBoxOnWindows, EachDriveOpensAtItsCurrentFolder) {
    test::ScopedCurrentDirectory keep;
    TempDir temp;
    const std::string music = temp.Child("Music");
    std::filesystem::create_directory(music);
    VolumeState volumes;
    test::FakeFolderListView view;
    TDirectoryListBox list(view, volumes);
    list.SetDirectory("z:\\");
    list.SetDirectory("Z:\\tmp");
    list.SetDirectory(music);

    // Each switch of drive returns that drive's last folder, spelled as it was entered (Z:\\tmp).
    // The drive and the root entry's name stay lower case.
    const struct {
        const char* drive;
        std::string directory;
        const char* root;
    } steps[] = {
        {"z:", "Z:\\tmp", "z:\\"},
        {"c:", music, "c:\\"},
        {"z:", "Z:\\tmp", "z:\\"},
    };
    for (const auto& step : steps) {
        list.SetDrive(step.drive);
        EXPECT_EQ(list.Directory(), step.directory) << step.drive;
        EXPECT_EQ(list.Drive(), step.drive);
        ASSERT_FALSE(list.Entries().empty());
        EXPECT_EQ(list.Entries().front().name, step.root);
    }

    // The root entered in upper case keeps that spelling in Directory and in the entry's path. The
    // name stays "c:\\", and the kind is Current because the root is now the current folder.
    list.SetDirectory("C:\\");
    EXPECT_EQ(list.Directory(), "C:\\");
    EXPECT_EQ(list.Entries().front(), (FolderEntry{"C:\\", "c:\\", 0, Kind::Current}));
}

}  // namespace
}  // namespace corvane

#endif
