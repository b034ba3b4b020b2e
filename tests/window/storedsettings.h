/*
 * Writes and reads the settings store that the window under test loads and saves, as twelve plain
 * values in one struct. The fields start at the values a first run stores, so a test changes only
 * the ones it cares about, calls WriteStore before starting the window, and after a close compares
 * ReadStore's result field by field with the defaulted equality. Both functions open
 * `DefaultStorePath()` anew through TRegistry and work under `kSettingsKey`.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "settings/aacconfig.h"
#include "system/registry.h"

namespace corvane::test {

// The twelve stored values, at their first-run values but for LastDir.
struct StoredSettings {
    // Compared as an exact string, so the trailing space is part of the value the window must
    // keep.
    std::string bitrate = "128000 ";
    std::string lastDir;
    std::string homeBoyDir = "None";
    std::string quartexDir = "None";
    std::string outputDir = "Default";
    int32_t encoder = 1;
    int32_t priority = 32;
    bool minimize = false;
    bool beepDone = true;
    bool visibility = true;
    int32_t bitrateIndex = 8;
    int32_t priorityIndex = 1;

    bool operator==(const StoredSettings&) const = default;
};

inline void WriteStore(const StoredSettings& s) {
    TRegistry registry(DefaultStorePath());
    // The key is created first so that OpenKey also succeeds on an empty store; a failed open ends
    // this function through ASSERT_TRUE before anything is written.
    registry.CreateKey(kSettingsKey);
    ASSERT_TRUE(registry.OpenKey(kSettingsKey));
    registry.WriteString(kBitrateValue, s.bitrate);
    registry.WriteString(kLastDirValue, s.lastDir);
    registry.WriteString(kHomeBoyDirValue, s.homeBoyDir);
    registry.WriteString(kQuartexDirValue, s.quartexDir);
    registry.WriteString(kOutputDirValue, s.outputDir);
    registry.WriteInteger(kEncoderValue, s.encoder);
    registry.WriteInteger(kPriorityValue, s.priority);
    registry.WriteBool(kMinimizeValue, s.minimize);
    registry.WriteBool(kBeepDoneValue, s.beepDone);
    registry.WriteBool(kVisibilityValue, s.visibility);
    registry.WriteInteger(kBitrateIndexValue, s.bitrateIndex);
    registry.WriteInteger(kPriorityIndexValue, s.priorityIndex);
}

inline StoredSettings ReadStore() {
    TRegistry registry(DefaultStorePath());
    StoredSettings s;
    // EXPECT rather than ASSERT, since gtest's fatal assertions can only be used in functions
    // returning void; on a failed open the reads below still run and fill the struct.
    EXPECT_TRUE(registry.OpenKey(kSettingsKey));
    s.bitrate = registry.ReadString(kBitrateValue);
    s.lastDir = registry.ReadString(kLastDirValue);
    s.homeBoyDir = registry.ReadString(kHomeBoyDirValue);
    s.quartexDir = registry.ReadString(kQuartexDirValue);
    s.outputDir = registry.ReadString(kOutputDirValue);
    s.encoder = registry.ReadInteger(kEncoderValue);
    s.priority = registry.ReadInteger(kPriorityValue);
    s.minimize = registry.ReadBool(kMinimizeValue);
    s.beepDone = registry.ReadBool(kBeepDoneValue);
    s.visibility = registry.ReadBool(kVisibilityValue);
    s.bitrateIndex = registry.ReadInteger(kBitrateIndexValue);
    s.priorityIndex = registry.ReadInteger(kPriorityIndexValue);
    return s;
}

}  // namespace corvane::test
