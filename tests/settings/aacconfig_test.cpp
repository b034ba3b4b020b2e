/*
 * Checks the fixed choice tables, the mapping from a priority position to a priority class, the
 * field types of TAacCfg and its first-run defaults, and FolderWithSeparator. Paths are written
 * with "/" and passed through Native, so the same expectations hold on any platform's separator.
 */
#include "settings/aacconfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "settings/choices.h"
#include "settings/recordingdoubles.h"
#include "support/testsupport.h"

namespace corvane {
namespace {

// A path written with "/" in the platform's own separator.
std::string Native(std::string path) {
    std::replace(path.begin(), path.end(), '/', kPathSeparator);
    return path;
}

TEST(ChoiceTables, EntriesInTheirOrder) {
    EXPECT_EQ(kEncoderEntries[0], "Homeboy");
    EXPECT_EQ(kEncoderEntries[1], "Tavrin/Quartex");
    // Every bitrate entry keeps a trailing space, and all fourteen are pinned in order, so a
    // defaults index such as 8 selects "128000 ".
    const char* bitrates[] = {"32000 ",  "40000 ",  "48000 ",  "56000 ",  "64000 ",
                              "80000 ",  "96000 ",  "112000 ", "128000 ", "160000 ",
                              "192000 ", "224000 ", "256000 ", "320000 "};
    ASSERT_EQ(kBitrateEntries.size(), std::size(bitrates));
    for (size_t i = 0; i < kBitrateEntries.size(); ++i) {
        EXPECT_EQ(kBitrateEntries[i], bitrates[i]);
    }
}

TEST(ChoiceTables, PriorityClassForEveryPosition) {
    const struct {
        int32_t index;
        int32_t priorityClass;
    } cases[] = {{0, 64}, {1, 32}, {2, 128}, {3, 256}, {-1, 32}, {4, 32}, {-100, 32}, {1000, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(PriorityClassForIndex(c.index), c.priorityClass) << c.index;
    }
    EXPECT_EQ(kPriorityEntries[0].text, "Idle");
    EXPECT_EQ(kPriorityEntries[3].text, "Realtime");
}

TEST(TAacCfg, FieldTypes) {
    test::TempDir store;
    test::RecordingControls controls;
    test::RecordingErrorDisplay display;
    TAacCfg cfg(controls, display, std::make_unique<TRegistry>(store.Child("registry.sqlite3")));
    // These checks run at compile time and fix each field's exact type; AbortRequested must also
    // be exactly one byte wide.
    static_assert(std::is_same_v<decltype(cfg.BitrateIndex), int32_t>);
    static_assert(std::is_same_v<decltype(cfg.PriorityIndex), int32_t>);
    static_assert(std::is_same_v<decltype(cfg.AbortRequested), bool>);
    static_assert(sizeof(cfg.AbortRequested) == 1);
    static_assert(std::is_same_v<decltype(cfg.Encoder), int32_t>);
    static_assert(std::is_same_v<decltype(cfg.Priority), int32_t>);
    EXPECT_FALSE(cfg.AbortRequested);
}

TEST(TAacCfg, FirstRunDefaults) {
    test::TempDir store;
    test::RecordingControls controls;
    test::RecordingErrorDisplay display;
    TAacCfg cfg(controls, display, std::make_unique<TRegistry>(store.Child("registry.sqlite3")));
    // The defaults take the executable path only to derive LastDir: here
    // "/opt/corvane/bin/corvane" gives "/opt/corvane/bin/".
    cfg.SetFirstRunDefaults(Native("/opt/corvane/bin/corvane"));
    EXPECT_EQ(cfg.BitrateIndex, 8);
    EXPECT_EQ(cfg.PriorityIndex, 1);
    EXPECT_EQ(cfg.Bitrate, "128000 ");
    EXPECT_EQ(cfg.Priority, 32);
    EXPECT_EQ(cfg.Encoder, 1);
    EXPECT_EQ(cfg.LastDir, Native("/opt/corvane/bin/"));
}

TEST(FolderWithSeparator, AlwaysEndsInTheSeparator) {
    // Everything up to and including the last separator is kept, so "/corvane" gives "/" and a
    // bare name with no separator gives "".
    EXPECT_EQ(FolderWithSeparator(Native("/corvane")), Native("/"));
    EXPECT_EQ(FolderWithSeparator(Native("/a b/c/corvane")), Native("/a b/c/"));
    EXPECT_EQ(FolderWithSeparator("corvane"), "");
}

}  // namespace
}  // namespace corvane
