/*
 * Tests TBrowseFolder over RecordingDialogs. Each Execute records a folder request with its owner,
 * title and preselected folder, then takes the next queued answer, where nullopt acts as a cancel.
 * A confirmed answer becomes Directory with its trailing separators removed, and a cancel leaves
 * Directory unchanged. The last confirmed folder is preselected only while it still exists as a
 * folder.
 */
#include "window/folderdialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/testsupport.h"
#include "window/fakecontrols.h"
#include "window/recordingdialogs.h"

namespace corvane {
namespace {

using test::RecordingDialogs;
using test::TempDir;

class BrowseFolderTest : public testing::Test {
protected:
    BrowseFolderTest() {
        // Both folders must exist on disk, because preselection depends on the folder being there.
        std::filesystem::create_directories(homeboy);
        std::filesystem::create_directories(output);
    }

    TempDir temp;
    const std::string homeboy = temp.Child("homeboy");
    const std::string output = temp.Child("output");
    RecordingDialogs dialogs;
    TBrowseFolder browse{dialogs};
    test::FakeForm owner;
};

TEST_F(BrowseFolderTest, FirstDialogHasTheTitleAndNoPreselection) {
    dialogs.folderAnswers = {std::nullopt};
    EXPECT_FALSE(browse.Execute(&owner));
    ASSERT_EQ(dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(dialogs.folderRequests[0].owner, &owner);
    EXPECT_EQ(dialogs.folderRequests[0].title, "Select Encoder Directory");
    EXPECT_EQ(dialogs.folderRequests[0].preselect, "");
    EXPECT_EQ(browse.Directory(), "");
}

TEST_F(BrowseFolderTest, ConfirmedFolderHasNoTrailingSeparatorButTheRootKeepsIt) {
    const struct {
        const char* chosen;
        const char* directory;
    } cases[] = {
#ifdef _WIN32
        {"C:\\Music\\Wav", "C:\\Music\\Wav"},
        {"C:\\Music\\Wav\\", "C:\\Music\\Wav"},
        {"C:\\Music\\Wav\\\\", "C:\\Music\\Wav"},
        {"C:\\", "C:\\"},
#else
        {"/music/wav", "/music/wav"},
        {"/music/wav/", "/music/wav"},
        {"/music/wav//", "/music/wav"},
        {"/", "/"},
        {"//", "/"},
#endif
    };
    for (const auto& c : cases) {
        dialogs.folderAnswers = {std::string(c.chosen)};
        EXPECT_TRUE(browse.Execute(&owner)) << c.chosen;
        EXPECT_EQ(browse.Directory(), c.directory) << c.chosen;
    }
}

TEST_F(BrowseFolderTest, LastConfirmedFolderIsPreselectedWhileItExistsAndCancelKeepsIt) {
    // Four queued answers for four Execute calls: one confirm, then three cancels.
    dialogs.folderAnswers = {homeboy, std::nullopt, std::nullopt, std::nullopt};
    ASSERT_TRUE(browse.Execute(&owner));  // through the Homeboy button

    EXPECT_FALSE(browse.Execute(&owner));  // through the output button, cancelled
    EXPECT_EQ(dialogs.folderRequests[1].preselect, homeboy);
    EXPECT_EQ(browse.Directory(), homeboy);

    // With the folder gone the preselection is empty, yet Directory still holds the folder last
    // confirmed.
    std::filesystem::remove(homeboy);
    EXPECT_FALSE(browse.Execute(&owner));
    EXPECT_EQ(dialogs.folderRequests[2].preselect, "");
    EXPECT_EQ(browse.Directory(), homeboy);

    // A file at the same path also gives no preselection, so the path must be a folder, not merely
    // exist.
    test::WriteFile(homeboy, "now a file");
    EXPECT_FALSE(browse.Execute(&owner));
    EXPECT_EQ(dialogs.folderRequests[3].preselect, "");
}

}  // namespace
}  // namespace corvane
