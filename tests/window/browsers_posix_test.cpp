/*
 * Checks FolderListEntries on POSIX paths. The entries run from the volume root, through each
 * folder above the current one, down to the current folder, and then list one entry per subfolder.
 * Each entry carries a full path, a shown name, a depth and a kind.
 */
#include "window/browsers.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(FolderListEntries, FromTheVolumeRootDownThenSubfolders) {
    using Kind = FolderEntry::Kind;
    // A root of "/" is both path and name of the first entry. Every later entry is named by its
    // last path component, and subfolders sit one level deeper than the current folder.
    EXPECT_EQ(FolderListEntries("/", "/home/ann", {"a", "b"}),
              (std::vector<FolderEntry>{{"/", "/", 0, Kind::Path},
                                        {"/home", "home", 1, Kind::Path},
                                        {"/home/ann", "ann", 2, Kind::Current},
                                        {"/home/ann/a", "a", 3, Kind::Subfolder},
                                        {"/home/ann/b", "b", 3, Kind::Subfolder}}));
    EXPECT_EQ(FolderListEntries("/media/x y", "/media/x y/wav", {}),
              (std::vector<FolderEntry>{{"/media/x y", "/media/x y", 0, Kind::Path},
                                        {"/media/x y/wav", "wav", 1, Kind::Current}}));
    EXPECT_EQ(FolderListEntries("/", "/", {"home"}),
              (std::vector<FolderEntry>{{"/", "/", 0, Kind::Current},
                                        {"/home", "home", 1, Kind::Subfolder}}));
    // A root that is not "/" keeps its whole text as its name, even when it contains a space.
    EXPECT_EQ(FolderListEntries("/mnt/a", "/mnt/a", {}),
              (std::vector<FolderEntry>{{"/mnt/a", "/mnt/a", 0, Kind::Current}}));
    // An empty directory yields no entries at all, not even the root.
    EXPECT_TRUE(FolderListEntries("/", "", {}).empty());
}

}  // namespace
}  // namespace corvane
