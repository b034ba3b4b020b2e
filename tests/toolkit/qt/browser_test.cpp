/*
 * Tests for the folder browser: a BrowserWindow built over a VolumeState of three volumes inside a
 * temporary folder, driven through its drive combo box, folder list and file list. Each test
 * checks the window's drive and folder change counters, LastDir, the working directory, the
 * reported errors and whether DestList was cleared. The fixture fixes the working folder at
 * volA/music before each window is built, and most tests call FormShow first to position the
 * browsers at a stored folder. The last test covers RunUserAction reporting exceptions with and
 * without a guard.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <filesystem>

#include "browserwindow.h"
#include "support/testsupport.h"
#include "system/paths.h"
#include "system/useraction.h"

namespace corvane::qt {
namespace {

namespace fs = std::filesystem;
using test::BrowserWindow;
using test::TempDir;
using test::WriteFile;

// Three volumes stand in for drives: the root and two folders of a temporary
// folder that the volume table names as mount points.
class BrowserTest : public ::testing::Test {
protected:
    // Builds the file tree every test relies on: volA/music holds no files of its own, so the file
    // list there starts empty.
    BrowserTest() {
        // The .hidden folder must never appear among the listed subfolders.
        for (const char* folder :
             {"volA/music/wav", "volA/music/Other", "volA/music/.hidden", "volB/disc", "work"}) {
            fs::create_directories(temp_.Child(folder));
        }
        // notes.txt checks that only .wav files are listed, and A.WAV that the extension is
        // matched regardless of case.
        for (const char* file : {"volA/music/wav/b.wav", "volA/music/wav/A.WAV",
                                 "volA/music/wav/notes.txt", "volB/one.wav", "work/w.wav"}) {
            WriteFile(temp_.Child(file), "");
        }
        // A window shows the working folder when created, so every test starts from volA/music;
        // zero means the change succeeded.
        EXPECT_EQ(ChangeDirectory(temp_.Child("volA/music")), 0);
    }

    // Volume table in combo order: the root, VolA labelled "A" (shown as "[A]"), VolB unlabelled,
    // then any extra mount points, which need not exist on disk.
    VolumeState MakeVolumes(const std::vector<std::string>& extra = {}) {
        std::vector<Volume> volumes = {
            {"/", "", "ext4", ""}, {VolA(), "", "ext4", "A"}, {VolB(), "", "vfat", ""}};
        for (const std::string& mountPoint : extra) {
            volumes.push_back({mountPoint, "", "ext4", ""});
        }
        return VolumeState(std::move(volumes));
    }

    std::string VolA() const { return temp_.Child("volA"); }
    std::string VolB() const { return temp_.Child("volB"); }
    std::string Music() const { return temp_.Child("volA/music"); }

    // Linear search of the folder list by full path; returns -1 when no entry has that path.
    int RowOf(const TDirectoryListBox& list, const std::string& path) const {
        const auto& entries = list.Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].path == path) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    test::ScopedCurrentDirectory restore_;
    TempDir temp_;
};

// Creation counts one drive change but no folder change; the file count is 0 because volA/music
// contains only folders.
TEST_F(BrowserTest, CreationShowsTheWorkingFolderWithoutAFolderChange) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);

    EXPECT_EQ(window.driveChanges, 1);
    EXPECT_EQ(window.folderChanges, 0);
    EXPECT_EQ(window.DriveComboBox.Drive(), VolA());
    EXPECT_EQ(window.DriveComboBox.view.currentText().toStdString(), VolA() + " [A]");
    EXPECT_EQ(window.DriveComboBox.view.count(), 3);
    EXPECT_EQ(window.DirectoryListBox.Directory(), Music());
    EXPECT_EQ(window.DirectoryListBox.Drive(), VolA());
    EXPECT_EQ(window.FileListBox.Directory(), Music());
    EXPECT_EQ(window.FileListBox.Count(), 0);
    EXPECT_TRUE(window.errors.empty());
}

TEST_F(BrowserTest, FolderListShowsThePathThenVisibleSubfolders) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    using Kind = FolderEntry::Kind;
    // Rows are the volume root (depth 0), the current folder (depth 1), then its visible
    // subfolders (depth 2) in the order "Other", "wav"; .hidden is left out.
    EXPECT_EQ(window.DirectoryListBox.Entries(),
              (std::vector<FolderEntry>{{VolA(), VolA(), 0, Kind::Path},
                                        {Music(), "music", 1, Kind::Current},
                                        {Music() + "/Other", "Other", 2, Kind::Subfolder},
                                        {Music() + "/wav", "wav", 2, Kind::Subfolder}}));
    FolderListView& list = window.DirectoryListBox.view;
    EXPECT_EQ(window.DirectoryListBox.CurrentEntry(), 1);
    EXPECT_EQ(list.currentIndex().row(), 1);
    EXPECT_TRUE(list.selectionModel()->isSelected(list.model()->index(1, 0)));

    // Each entry kind has its own icon, while subfolders share one, so rows 2 and 3 have equal
    // cache keys.
    const auto icon = [&](int row) {
        return list.model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
    };
    EXPECT_FALSE(icon(0).isNull());
    EXPECT_NE(icon(0).cacheKey(), icon(1).cacheKey());
    EXPECT_NE(icon(1).cacheKey(), icon(2).cacheKey());
    EXPECT_NE(icon(0).cacheKey(), icon(2).cacheKey());
    EXPECT_EQ(icon(2).cacheKey(), icon(3).cacheKey());
    EXPECT_EQ(list.model()->index(3, 0).data(Qt::AccessibleTextRole).toString(), "wav");
}

// Row 3 is the "wav" subfolder in the entry list checked above.
TEST_F(BrowserTest, DoubleClickOpensAFolderAndRunsTheFolderChange) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    window.FormShow(Music());
    window.DestList.Add("old.wav");

    test::Click(window.DirectoryListBox.view, 3);
    EXPECT_EQ(window.DirectoryListBox.Directory(), Music()) << "a single click only selects";

    // Opening clears DestList and moves the working directory, LastDir and the file list together.
    test::DoubleClick(window.DirectoryListBox.view, 3);
    EXPECT_EQ(window.folderChanges, 1);
    EXPECT_EQ(window.DirectoryListBox.Directory(), Music() + "/wav");
    EXPECT_EQ(CurrentDirectory(), Music() + "/wav");
    EXPECT_EQ(window.LastDir, Music() + "/wav");
    EXPECT_EQ(window.FileListBox.Directory(), Music() + "/wav");
    EXPECT_EQ(window.FileListBox.Items(), (std::vector<std::string>{"A.WAV", "b.wav"}));
    EXPECT_EQ(window.DestList.Count(), 0);
    EXPECT_TRUE(window.errors.empty());
}

TEST_F(BrowserTest, EnterOpensTheFocusedEntry) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    window.FormShow(Music());
    // Row 0 is the volume root, so Return must open the focused row rather than the current
    // folder.
    window.DirectoryListBox.view.setCurrentIndex(window.DirectoryListBox.view.model()->index(0, 0));
    test::PressKey(window.DirectoryListBox.view, Qt::Key_Return);
    EXPECT_EQ(window.DirectoryListBox.Directory(), VolA());
    EXPECT_EQ(window.LastDir, VolA());
    EXPECT_EQ(window.folderChanges, 1);
}

// Reopening the shown folder, re-picking the shown drive and setting the same directory must not
// count as a change nor clear DestList.
TEST_F(BrowserTest, OpeningTheFolderShownOrPickingTheDriveShownKeepsTheList) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    window.FormShow(Music());
    window.DestList.Add("kept.wav");

    test::DoubleClick(window.DirectoryListBox.view, window.DirectoryListBox.CurrentEntry());
    window.DriveComboBox.PickEntry(window.DriveComboBox.view.currentIndex());
    window.DirectoryListBox.SetDirectory(Music());

    EXPECT_EQ(window.folderChanges, 0);
    EXPECT_EQ(window.DestList.Items(), (std::vector<std::string>{"kept.wav"}));
    EXPECT_EQ(window.LastDir, Music());
}

// Music() + "/" differs from the shown text, so it counts as a change, yet the folder is stored
// without the separator.
TEST_F(BrowserTest, TrailingSeparatorIsAChangeAndIsDropped) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    window.FormShow(Music() + "/");
    EXPECT_EQ(window.folderChanges, 1);
    EXPECT_EQ(window.DirectoryListBox.Directory(), Music());
    EXPECT_EQ(window.LastDir, Music());
}

// At the root, "/" is both the path and the current entry, and LastDir keeps the separator.
TEST_F(BrowserTest, LastDirAtTheRootEndsWithTheSeparator) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    window.FormShow(Music());
    window.DirectoryListBox.SetDrive("/");
    EXPECT_EQ(window.DirectoryListBox.Directory(), "/");
    ASSERT_TRUE(window.LastDir.has_value());
    EXPECT_EQ(*window.LastDir, "/");
    EXPECT_EQ(window.FileListBox.Directory(), "/");
    EXPECT_EQ(window.DirectoryListBox.Entries().front(),
              (FolderEntry{"/", "/", 0, FolderEntry::Kind::Current}));
}

// Other.wav is created before the window so the file list snapshot includes it.
TEST_F(BrowserTest, FolderThatCannotBeEnteredLeavesEveryControlAsItWas) {
    WriteFile(Music() + "/Other.wav", "");
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    window.FormShow(Music());
    window.DestList.Add("kept.wav");
    const auto entries = window.DirectoryListBox.Entries();
    const auto files = window.FileListBox.Items();

    // Each case first opens the removed Other row, giving "File not found", then sets the case's
    // path under Guard, giving its own message; nothing may change.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {Music() + "/Other", "File not found"},        // removed behind the list's back
        {Music() + "/Other.wav", "Invalid filename"},  // a file, not a folder
        {Music() + "/" + std::string(300, 'n'), "Invalid filename"},
    };
    // Removed after the snapshot so the list still shows the Other row that RowOf finds.
    fs::remove(Music() + "/Other");
    for (const auto& c : cases) {
        window.errors.clear();
        window.DirectoryListBox.OpenEntry(RowOf(window.DirectoryListBox, Music() + "/Other"));
        window.Guard([&] { window.DirectoryListBox.SetDirectory(c.path); });
        EXPECT_EQ(window.errors, (std::vector<std::string>{"File not found", c.message}));
        EXPECT_EQ(window.folderChanges, 0);
        EXPECT_EQ(window.DirectoryListBox.Directory(), Music());
        EXPECT_EQ(window.DirectoryListBox.Entries(), entries);
        EXPECT_EQ(window.FileListBox.Directory(), Music());
        EXPECT_EQ(window.FileListBox.Items(), files);
        EXPECT_EQ(window.DestList.Items(), (std::vector<std::string>{"kept.wav"}));
        EXPECT_EQ(window.LastDir, Music());
        EXPECT_EQ(CurrentDirectory(), Music());
    }
}

// c.wav appears only after the list has left the folder and entered it again.
TEST_F(BrowserTest, FileAddedBehindTheListsBackShowsAfterEnteringAgain) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    window.FormShow(Music() + "/wav");
    WriteFile(Music() + "/wav/c.wav", "");

    // Applying the same path and setting the same folder do not reread the disk.
    window.FileListBox.ApplyFilePath(Music() + "/wav");
    window.DirectoryListBox.SetDirectory(Music() + "/wav");
    EXPECT_EQ(window.FileListBox.Items(), (std::vector<std::string>{"A.WAV", "b.wav"}));

    window.DirectoryListBox.SetDirectory(Music());
    window.DirectoryListBox.SetDirectory(Music() + "/wav");
    EXPECT_EQ(window.FileListBox.Items(), (std::vector<std::string>{"A.WAV", "b.wav", "c.wav"}));
}

TEST_F(BrowserTest, FileListOutsideAChangeOfFolderReadsTheFolderItself) {
    VolumeState volumes = MakeVolumes();
    test::QtDirectoryListBox folders(volumes);
    test::QtFileListBox files(volumes);
    folders.SetDirectory(Music() + "/wav");
    WriteFile(Music() + "/wav/late.wav", "");
    files.ApplyFilePath(Music() + "/wav");
    EXPECT_EQ(files.Items(), (std::vector<std::string>{"A.WAV", "b.wav", "late.wav"}));
}

// Both wav files go into DestList so the test can see whether a pick clears it.
TEST_F(BrowserTest, DrivePickOpensTheCurrentFolderOfThatVolume) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    window.FormShow(Music() + "/wav");
    window.AddAllBtnClick();
    ASSERT_EQ(window.DestList.Count(), 2);
    window.driveChanges = 0;
    window.folderChanges = 0;

    // Index 2 is VolB; it holds no current folder of its own, so the browsers open its root.
    window.DriveComboBox.PickEntry(2);
    EXPECT_EQ(window.DriveComboBox.Drive(), VolB());
    EXPECT_EQ(window.driveChanges, 2) << "once for the new drive, once more for the pick";
    EXPECT_EQ(window.folderChanges, 1);
    EXPECT_EQ(window.DirectoryListBox.Directory(), VolB());
    EXPECT_EQ(window.FileListBox.Directory(), VolB());
    EXPECT_EQ(window.FileListBox.Items(), (std::vector<std::string>{"one.wav"}));
    EXPECT_EQ(window.LastDir, VolB());
    EXPECT_EQ(window.DestList.Count(), 0);

    // Picking VolA again returns to the folder last open on it, volA/music/wav, not its root.
    window.DriveComboBox.PickEntry(1);
    EXPECT_EQ(window.DirectoryListBox.Directory(), Music() + "/wav");
    EXPECT_EQ(window.LastDir, Music() + "/wav");
    EXPECT_EQ(window.FileListBox.Items(), (std::vector<std::string>{"A.WAV", "b.wav"}));
    EXPECT_TRUE(window.errors.empty());
}

// Index 1 is VolA; Down moves to VolB and must open it as a mouse pick would.
TEST_F(BrowserTest, KeyboardPickArrivesAsAPick) {
    VolumeState volumes = MakeVolumes();
    BrowserWindow window(volumes);
    window.FormShow(Music());
    ASSERT_EQ(window.DriveComboBox.view.currentIndex(), 1);
    test::PressKey(window.DriveComboBox.view, Qt::Key_Down);
    EXPECT_EQ(window.DriveComboBox.Drive(), VolB());
    EXPECT_EQ(window.DirectoryListBox.Directory(), VolB());
}

// volC is in the volume table but not on disk until later in the test.
TEST_F(BrowserTest, DriveThatCannotBeEnteredKeepsThePickAndTriesAgainLater) {
    const std::string volC = temp_.Child("volC");
    VolumeState volumes = MakeVolumes({volC});
    BrowserWindow window(volumes);
    window.FormShow(Music() + "/wav");
    window.AddAllBtnClick();
    const int pick = window.DriveComboBox.view.count() - 1;
    ASSERT_EQ(window.DriveComboBox.EntryDrive(pick), volC);

    // The failed pick keeps the combo on volC while every other control stays on the old folder.
    window.DriveComboBox.view.setCurrentIndex(pick);
    window.DriveComboBox.PickEntry(pick);
    EXPECT_EQ(window.errors, (std::vector<std::string>{"File not found"}));
    EXPECT_EQ(window.DriveComboBox.Drive(), volC);
    EXPECT_EQ(window.DriveComboBox.view.currentIndex(), pick);
    EXPECT_EQ(window.DirectoryListBox.Directory(), Music() + "/wav");
    EXPECT_EQ(window.FileListBox.Directory(), Music() + "/wav");
    EXPECT_EQ(window.DestList.Count(), 2);
    EXPECT_EQ(window.LastDir, Music() + "/wav");

    // Once the folder exists, the same pick succeeds, adds no error and now clears DestList.
    fs::create_directory(volC);
    WriteFile(volC + "/c.wav", "");
    window.DriveComboBox.PickEntry(pick);
    EXPECT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.DirectoryListBox.Directory(), volC);
    EXPECT_EQ(window.FileListBox.Items(), (std::vector<std::string>{"c.wav"}));
    EXPECT_EQ(window.LastDir, volC);
    EXPECT_EQ(window.DestList.Count(), 0);
}

// folderChanges counts change events during FormShow; for example, VolB + "/disc" gives 2, one
// from the drive change and one from the folder.
TEST_F(BrowserTest, ShowStepPositionsTheBrowsersAtTheStoredFolder) {
    const struct {
        std::string stored;
        std::string directory;
        int folderChanges;
        std::vector<std::string> errors;
        std::string lastDir;
    } cases[] = {
        // Equal to the working folder exactly as reported: no change event.
        {Music(), Music(), 0, {}, Music()},
        {Music() + "/", Music(), 1, {}, Music()},
        // On another drive: the drive's change moves first, then the folder.
        {VolB() + "/disc", VolB() + "/disc", 2, {}, VolB() + "/disc"},
        // Missing on the same drive: the stored text stays.
        {Music() + "/gone", Music(), 0, {"File not found"}, Music() + "/gone"},
        // Missing on another drive: the browsers and LastDir hold that drive's folder.
        {VolB() + "/gone", VolB(), 1, {"File not found"}, VolB()},
        {"", Music(), 0, {"LastDir is empty"}, ""},
    };
    for (const auto& c : cases) {
        // A previous case may have moved the working directory to VolB, so each case restarts from
        // volA/music.
        ASSERT_EQ(ChangeDirectory(Music()), 0);
        VolumeState volumes = MakeVolumes();
        BrowserWindow window(volumes);
        window.FormShow(c.stored);
        EXPECT_EQ(window.DirectoryListBox.Directory(), c.directory) << c.stored;
        EXPECT_EQ(window.FileListBox.Directory(), c.directory) << c.stored;
        EXPECT_EQ(window.folderChanges, c.folderChanges) << c.stored;
        EXPECT_EQ(window.errors, c.errors) << c.stored;
        EXPECT_EQ(window.LastDir, c.lastDir) << c.stored;
        // None of the changes may be reported before the show step runs.
        EXPECT_EQ(window.changesBeforeShow, 0) << c.stored;
    }
}

// With no guard, and with a guard that only runs the action, each exception's message must still
// reach stderr instead of leaving RunUserAction.
TEST(RunUserAction, NothingLeavesWithoutOrThroughAGuard) {
    testing::internal::CaptureStderr();
    RunUserAction({}, [] { throw EInOutError(2); });
    RunUserAction([](const std::function<void()>& action) { action(); },
                  [] { throw std::runtime_error("escaped the guard"); });
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("File not found"), std::string::npos) << written;
    EXPECT_NE(written.find("escaped the guard"), std::string::npos) << written;
}

}  // namespace
}  // namespace corvane::qt
