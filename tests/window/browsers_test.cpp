#include "window/browsers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/testsupport.h"
#include "system/exception.h"
#include "system/paths.h"
#include "window/fakecontrols.h"

// The browsers over recording views, on the platform's own drives and folders.
namespace corvane {
namespace {

using test::TempDir;

VolumeState TestVolumes() {
#ifdef _WIN32
    return VolumeState();  // the drives of the test run's Wine prefix
#else
    return VolumeState({{"/", "", "ext4", ""}});
#endif
}

class BrowsersTest : public ::testing::Test {
protected:
    BrowsersTest() {
        std::filesystem::create_directories(temp.Child("music") + kPathSeparator + "wav");
        EXPECT_EQ(ChangeDirectory(temp.Path()), 0);
    }

    std::string Music() const { return temp.Child("music"); }

    test::ScopedCurrentDirectory restore_;
    TempDir temp;
    VolumeState volumes = TestVolumes();
    test::FakeFolderListView folderView;
    test::FakeDriveBox driveView;
};

// The list enters each folder it is given, shows the current folder's entry
// last on the path, and raises its change event for real changes only.
TEST_F(BrowsersTest, FolderListChangesOnlyForAnotherFolder) {
    TDirectoryListBox list(folderView, volumes);
    int changes = 0;
    list.SetOnChange([&changes] { ++changes; });
    ASSERT_EQ(list.Directory(), temp.Path());

    list.SetDirectory(Music() + kPathSeparator);
    EXPECT_EQ(list.Directory(), Music());
    EXPECT_EQ(CurrentDirectory(), Music());
    EXPECT_EQ(changes, 1);
    ASSERT_GE(list.CurrentEntry(), 1);
    EXPECT_EQ(folderView.current, list.CurrentEntry());
    const FolderEntry& current = list.Entries()[static_cast<size_t>(list.CurrentEntry())];
    EXPECT_EQ(current.path, Music());
    EXPECT_EQ(current.kind, FolderEntry::Kind::Current);
    ASSERT_EQ(list.Entries().back().name, "wav");
    EXPECT_EQ(list.Entries().back().kind, FolderEntry::Kind::Subfolder);
    EXPECT_EQ(list.Drive(), volumes.DriveOf(Music()));

    for (const std::string& same : {std::string(), Music()}) {
        list.SetDirectory(same);
    }
    list.SetDrive(list.Drive());
    EXPECT_EQ(changes, 1);

    list.OpenEntry(static_cast<int>(list.Entries().size()) - 1);
    EXPECT_EQ(list.Directory(), Music() + kPathSeparator + "wav");
    EXPECT_EQ(changes, 2);
}

TEST_F(BrowsersTest, FolderThatCannotBeEnteredLeavesTheListAsItWas) {
    TDirectoryListBox list(folderView, volumes);
    int changes = 0;
    list.SetOnChange([&changes] { ++changes; });
    const std::vector<FolderEntry> before = list.Entries();
    try {
        list.SetDirectory(temp.Child("missing"));
        ADD_FAILURE() << "entered a missing folder";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(), "File not found");
    }
    EXPECT_EQ(list.Directory(), temp.Path());
    EXPECT_EQ(list.Entries(), before);
    EXPECT_EQ(CurrentDirectory(), temp.Path());
    EXPECT_EQ(changes, 0);
}

// A pick runs the change handler once more even for the drive already shown;
// setting the drive of a folder on the same drive runs nothing.
TEST_F(BrowsersTest, DriveSelectorStartsOnTheCurrentDriveAndRaisesItsChanges) {
    TDriveComboBox selector(driveView, volumes);
    int changes = 0;
    selector.SetOnChange([&changes] { ++changes; });
    const std::string drive = volumes.DriveOf(temp.Path());
    ASSERT_FALSE(drive.empty());
    ASSERT_EQ(driveView.entries.size(), volumes.Drives().size());
    EXPECT_EQ(selector.Drive(), drive);
    ASSERT_GE(driveView.index, 0);
    EXPECT_EQ(selector.EntryDrive(driveView.index), drive);
    EXPECT_EQ(driveView.entries[static_cast<size_t>(driveView.index)].root, volumes.RootOf(drive));

    selector.SetDrive(Music());
    EXPECT_EQ(changes, 0);
    driveView.Pick(driveView.index);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selector.Drive(), drive);

    const int count = static_cast<int>(driveView.entries.size());
    for (int index : {-1, count}) {
        EXPECT_THROW(selector.EntryDrive(index), EStringListError) << index;
    }
}

}  // namespace
}  // namespace corvane
