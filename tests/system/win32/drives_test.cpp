/*
 * Checks the Windows side of drive and folder handling against the live system: the text shown for
 * each drive type, the list of present drives, the folder VolumeState keeps per drive, the listing
 * of .wav files and subfolders, the path text helpers, and the executable and current-directory
 * queries. Files and folders are made inside a TempDir through MakeFile and MakeFolder. Any test
 * that changes the process's current directory first takes a test::ScopedCurrentDirectory.
 */
#include "system/win32/drives.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "system/exception.h"
#include "system/folderlisting.h"
#include "system/paths.h"
#include "system/win32/wintesting.h"

namespace corvane {
namespace {

using test::TempDir;
using Names = std::vector<std::string>;

// Creates a folder and sets its attributes only when they are nonzero, so 0 keeps what
// CreateDirectoryA gave. An ASSERT here returns only from this helper, so the calling test goes on
// after a failed setup with the path in the failure text.
void MakeFolder(const std::string& path, DWORD attributes = 0) {
    ASSERT_TRUE(::CreateDirectoryA(path.c_str(), nullptr)) << path;
    if (attributes != 0) {
        ASSERT_TRUE(::SetFileAttributesA(path.c_str(), attributes)) << path;
    }
}

// The four bytes written only make the file exist; no test here reads them back. Attributes of 0
// leave the file as written.
void MakeFile(const std::string& path, DWORD attributes = 0) {
    test::WriteFile(path, "RIFF");
    if (attributes != 0) {
        ASSERT_TRUE(::SetFileAttributesA(path.c_str(), attributes)) << path;
    }
}

// The expected text is lower case and takes the letter in either case. A network drive shows its
// remote name in place of the bracketed label and falls back to the label when it has none. A
// removable drive shows the letter alone. Unknown and rootless drives give nullopt.
TEST(DriveText, FollowsTheDriveType) {
    const struct {
        char letter;
        unsigned type;
        const char* label;
        std::optional<std::string> remote;
        std::optional<std::string> text;
    } cases[] = {
        {'C', DRIVE_FIXED, "System", std::nullopt, "c: [system]"},
        {'c', DRIVE_FIXED, "", std::nullopt, "c: []"},
        {'D', DRIVE_CDROM, "AUDIO CD", std::nullopt, "d: [audio cd]"},
        {'D', DRIVE_CDROM, "", std::nullopt, "d: []"},
        {'R', DRIVE_RAMDISK, "RamDisk", std::nullopt, "r: [ramdisk]"},
        {'N', DRIVE_REMOTE, "Share", "\\\\Server\\Music", "n: \\\\server\\music"},
        {'N', DRIVE_REMOTE, "Share", std::nullopt, "n: [share]"},
        {'A', DRIVE_REMOVABLE, "FLOPPY", std::nullopt, "a:"},
        {'Q', DRIVE_UNKNOWN, "", std::nullopt, std::nullopt},
        {'Q', DRIVE_NO_ROOT_DIR, "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DriveText(c.letter, c.type, c.label, c.remote), c.text)
            << c.letter << " " << c.type;
    }
}

// Wine gives every prefix a fixed drive C: (the prefix's drive_c) and Z: (the root).
TEST(ReadDrives, ListsThePresentDrivesInLetterOrder) {
    const std::vector<Drive> drives = ReadDrives();
    const DWORD present = ::GetLogicalDrives();
    ASSERT_GE(drives.size(), 2U);
    char previous = '\0';
    for (const Drive& drive : drives) {
        // previous starts at '\0', below any letter, and the comparison is strict, so the list
        // must ascend with no letter repeated.
        EXPECT_GT(drive.letter, previous);
        previous = drive.letter;
        // Bit 0 of the GetLogicalDrives mask is a:, so letter - 'a' picks the drive's bit; for 'c'
        // that is bit 2, mask 0x4.
        EXPECT_NE(present & (1u << (drive.letter - 'a')), 0U) << drive.text;
        EXPECT_EQ(drive.text.substr(0, 2), (std::string{drive.letter, ':'}));
    }
    // Both fixed drives must give text that starts with the letter, a colon, a space and '[', ends
    // in ']', and is already lower case.
    for (char letter : {'c', 'z'}) {
        const auto found = std::find_if(drives.begin(), drives.end(),
                                        [letter](const Drive& d) { return d.letter == letter; });
        ASSERT_NE(found, drives.end()) << letter;
        EXPECT_EQ(found->type, static_cast<unsigned>(DRIVE_FIXED));
        EXPECT_EQ(found->text.substr(0, 4), (std::string{letter, ':', ' ', '['}));
        EXPECT_EQ(found->text.back(), ']');
        EXPECT_EQ(found->text, LowerCase(found->text));
    }
}

// Enter changes the process directory and returns the folder as Windows reports it. The state
// remembers the last folder entered on each drive. DriveOf gives the lower-case drive and colon,
// or empty text for a UNC path or for empty input.
TEST(VolumeState, EachDriveKeepsTheFolderLastEnteredOnIt) {
    TempDir dir;
    test::ScopedCurrentDirectory keep;
    VolumeState state;
    const std::string nested = dir.Child("Music");
    MakeFolder(nested);
    MakeFolder(nested + "\\Wav");

    const std::string entered = state.Enter(nested + "\\Wav");
    // Compared ignoring case only; the later checks use entered itself as the exact text.
    EXPECT_TRUE(SameFileName(entered, nested + "\\Wav")) << entered;
    EXPECT_EQ(CurrentDirectory(), entered);
    // The test takes the temporary folder to be on drive c:.
    EXPECT_EQ(state.DriveOf(entered), "c:");

    EXPECT_EQ(state.Enter("Z:\\tmp"), "Z:\\tmp");
    // Windows reports the folder in the letter case it was entered with.
    EXPECT_EQ(state.Enter("z:\\"), "z:\\");
    // Entering folders on z: left c:'s remembered folder untouched.
    EXPECT_EQ(state.CurrentFolderOn("c:"), entered);
    // Looking up "Z:" finds the folder stored through "z:\\", and the latest Enter on a drive
    // replaces "Z:\\tmp".
    EXPECT_EQ(state.CurrentFolderOn("Z:"), "z:\\");
    EXPECT_EQ(state.Enter(state.CurrentFolderOn("c:")), entered);

    EXPECT_EQ(state.DriveOf("Z:\\tmp"), "z:");
    EXPECT_EQ(state.DriveOf("\\\\server\\share"), "");
    EXPECT_EQ(state.DriveOf(""), "");
}

// Each failed Enter throws EInOutError with the system's error code, and the process directory
// stays where it was. A missing leaf gives 2, a missing parent gives 3, and a file in place of a
// folder gives 267. A code without its own text is shown as "I/O error" and the number.
TEST(VolumeState, AFolderThatCannotBeEnteredRaisesTheSystemsCodeAndStaysPut) {
    TempDir dir;
    test::ScopedCurrentDirectory keep;
    VolumeState state;
    MakeFile(dir.Child("file.wav"));
    // Starting in dir gives the check after each case a known folder to compare against.
    ASSERT_EQ(state.Enter(dir.Path()), dir.Path());
    const struct {
        std::string path;
        int code;
        const char* message;
    } cases[] = {
        {dir.Child("missing"), 2, "File not found"},
        {dir.Child("missing\\deeper"), 3, "Invalid filename"},
        {dir.Child("file.wav"), 267, "I/O error 267"},
    };
    for (const auto& c : cases) {
        try {
            state.Enter(c.path);
            // Reached only if Enter returned instead of throwing.
            ADD_FAILURE() << c.path << " was entered";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.ErrorCode(), c.code) << c.path;
            EXPECT_EQ(error.Message(), c.message) << c.path;
        }
        EXPECT_EQ(CurrentDirectory(), dir.Path()) << c.path;
    }
}

// A name counts as a .wav file by its last extension in any letter case. Read-only files are kept,
// hidden and system entries are dropped, and a folder named like a .wav file counts only as a
// subfolder. Both lists are ordered ignoring case, so "sub" comes before "Sub2.wav".
TEST(FolderListing, WavFilesAndSubfoldersLeaveHiddenAndSystemEntriesOut) {
    TempDir dir;
    for (const char* name :
         {"b.wav", "A.WAV", "c.Wav", "notes.txt", "x.wav.txt", "\xE9t\xE9.wav"}) {
        MakeFile(dir.Child(name));
    }
    MakeFile(dir.Child("hidden.wav"), FILE_ATTRIBUTE_HIDDEN);
    MakeFile(dir.Child("system.wav"), FILE_ATTRIBUTE_SYSTEM);
    MakeFile(dir.Child("readonly.wav"), FILE_ATTRIBUTE_READONLY);
    MakeFolder(dir.Child("sub"));
    MakeFolder(dir.Child("Sub2.wav"));
    MakeFolder(dir.Child("hidden"), FILE_ATTRIBUTE_HIDDEN);
    MakeFolder(dir.Child("system"), FILE_ATTRIBUTE_SYSTEM);

    const Names wavFiles{"A.WAV", "b.wav", "c.Wav", "readonly.wav", "\xE9t\xE9.wav"};
    const Names subfolders{"sub", "Sub2.wav"};
    EXPECT_EQ(ReadWavFiles(dir.Path()), wavFiles);
    EXPECT_EQ(ReadSubfolders(dir.Path()), subfolders);
    // The trailing backslash shows that ScanFolder accepts it and still gives the same two lists.
    const FolderScan scan = ScanFolder(dir.Path() + "\\");
    EXPECT_EQ(scan.wavFiles, wavFiles);
    EXPECT_EQ(scan.subfolders, subfolders);
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_EQ(ReadWavFiles(dir.Child("missing")), Names{});
    ::SetFileAttributesA(dir.Child("readonly.wav").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// SameFileName ignores letter case but not a differing or extra character.
// WithoutTrailingSeparator strips every trailing backslash except the one of a drive root.
// ChildPath adds a backslash only when the parent lacks one.
TEST(FolderListing, FolderTextsFollowWindowsRules) {
    EXPECT_EQ(kPathSeparator, '\\');
    EXPECT_TRUE(SameFileName("C:\\Music\\Wav", "c:\\MUSIC\\wav"));
    EXPECT_FALSE(SameFileName("C:\\Music\\Wav", "C:\\Music\\Wave"));
    EXPECT_FALSE(SameFileName("C:\\Music", "C:\\Musik"));
    EXPECT_EQ(WithoutTrailingSeparator("C:\\Music\\Wav\\"), "C:\\Music\\Wav");
    EXPECT_EQ(WithoutTrailingSeparator("C:\\Music\\\\"), "C:\\Music");
    EXPECT_EQ(WithoutTrailingSeparator("C:\\"), "C:\\");
    EXPECT_EQ(ChildPath("C:\\", "Music"), "C:\\Music");
    EXPECT_EQ(ChildPath("C:\\Music", "Wav"), "C:\\Music\\Wav");
}

// ExecutablePath is a drive-letter path whose folder, from ExecutableFolder, has no trailing
// backslash. ChangeDirectory returns 0 or an errno code such as ENOENT, and a failure leaves the
// directory unchanged.
TEST(Paths, TheExecutableAndTheCurrentDirectoryAsWindowsReportsThem) {
    const std::string executable = ExecutablePath();
    EXPECT_EQ(executable, ExecutableFolder() + "\\system_win32_tests.exe");
    EXPECT_EQ(executable.substr(1, 2), ":\\");

    TempDir dir;
    test::ScopedCurrentDirectory keep;
    EXPECT_EQ(ChangeDirectory(dir.Path()), 0);
    EXPECT_EQ(CurrentDirectory(), dir.Path());
    EXPECT_EQ(ChangeDirectory(dir.Child("missing")), ENOENT);
    EXPECT_EQ(CurrentDirectory(), dir.Path());
}

}  // namespace
}  // namespace corvane
