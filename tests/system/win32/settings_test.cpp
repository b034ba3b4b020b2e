/*
 * Checks how TAacCfg loads its values from HKEY_CURRENT_USER\Software\Corvane into a
 * RecordingControls double and saves them back, with RawKey to seed and inspect the key. Load
 * builds a TAacCfg on the fixture's RecordingErrorDisplay. The constructor either writes defaults
 * on a first start or reads the stored values; a failed read is shown on the display and thrown.
 * Stored snapshots only the twelve named values, so other values in the key never affect
 * comparisons.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "settings/aacconfig.h"
#include "settings/recordingdoubles.h"
#include "system/win32/registrytesting.h"

namespace corvane {
namespace {

using test::DwordData;
using test::RawKey;
using test::RecordingControls;
using test::SzData;
using Value = RawKey::Value;
using Values = std::map<std::string, std::optional<Value>>;

// The first-start default for LastDir is this path's folder with a trailing backslash.
constexpr const char* kExecutable = "C:\\Program Files\\Corvane\\corvane.exe";

// The values compared by Stored. "Parallel" and "Other" are left out and checked on their own.
const char* const kNames[] = {"Bitrate",   "LastDir",    "HomeBoyDir",   "QuartexDir",
                              "OutputDir", "Encoder",    "Priority",     "Minimize",
                              "BeepDone",  "Visibility", "BitrateIndex", "PriorityIndex"};

// Twelve values a user chose, none of them a first-run value.
const std::map<std::string, Value> kUserValues = {
    {"Bitrate", {REG_SZ, SzData("320000 ")}},
    {"LastDir", {REG_SZ, SzData("E:\\Music\\Wav")}},
    {"HomeBoyDir", {REG_SZ, SzData("C:\\Enc\\Homeboy")}},
    {"QuartexDir", {REG_SZ, SzData("C:\\Enc\\Quartex")}},
    {"OutputDir", {REG_SZ, SzData("F:\\Aac")}},
    {"Encoder", {REG_DWORD, DwordData(0)}},
    {"Priority", {REG_DWORD, DwordData(64)}},
    {"Minimize", {REG_DWORD, DwordData(1)}},
    {"BeepDone", {REG_DWORD, DwordData(0)}},
    {"Visibility", {REG_DWORD, DwordData(0)}},
    {"BitrateIndex", {REG_DWORD, DwordData(13)}},
    {"PriorityIndex", {REG_DWORD, DwordData(0)}},
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { RawKey::DeleteTree("Software\\Corvane"); }
    void TearDown() override { RawKey::DeleteTree("Software\\Corvane"); }

    std::unique_ptr<TAacCfg> Load(RecordingControls& controls) {
        return std::make_unique<TAacCfg>(controls, display_, nullptr, kExecutable);
    }

    // A missing value is stored as nullopt, so each map has all twelve names and a deleted value
    // shows up as a difference.
    static Values Stored() {
        Values values;
        RawKey raw;
        for (const char* name : kNames) {
            values[name] = raw.Get(name);
        }
        return values;
    }

    static void StoreUserValues() {
        RawKey raw;
        for (const auto& [name, value] : kUserValues) {
            raw.Put(name, value.type, value.data);
        }
    }

    // The same shape as Stored, so the two compare directly.
    static Values UserValues() {
        Values values;
        for (const auto& [name, value] : kUserValues) {
            values[name] = value;
        }
        return values;
    }

    test::RecordingErrorDisplay display_;
};

// A first start reports no error, changes no control, and writes the defaults plus a "Parallel"
// value. A second start reads them back, and Save rewrites exactly the same data.
TEST_F(SettingsTest, AFirstStartStoresTheDefaultsAndASecondStartReadsThemBack) {
    RecordingControls first;
    auto cfg = Load(first);
    EXPECT_TRUE(display_.shown.empty());
    EXPECT_TRUE(first.changes.empty());
    cfg.reset();
    const Values defaults = {
        {"Bitrate", Value{REG_SZ, SzData("128000 ")}},
        {"LastDir", Value{REG_SZ, SzData("C:\\Program Files\\Corvane\\")}},
        {"HomeBoyDir", Value{REG_SZ, SzData("None")}},
        {"QuartexDir", Value{REG_SZ, SzData("None")}},
        {"OutputDir", Value{REG_SZ, SzData("Default")}},
        {"Encoder", Value{REG_DWORD, DwordData(1)}},
        {"Priority", Value{REG_DWORD, DwordData(32)}},
        {"Minimize", Value{REG_DWORD, DwordData(0)}},
        {"BeepDone", Value{REG_DWORD, DwordData(1)}},
        {"Visibility", Value{REG_DWORD, DwordData(1)}},
        {"BitrateIndex", Value{REG_DWORD, DwordData(8)}},
        {"PriorityIndex", Value{REG_DWORD, DwordData(1)}},
    };
    EXPECT_EQ(Stored(), defaults);
    EXPECT_EQ(RawKey().Get("Parallel"), (Value{REG_DWORD, DwordData(1)}));
    // A value TAacCfg does not own, used to show that Save leaves it alone.
    RawKey("Software\\Corvane").Put("Other", REG_SZ, SzData("not ours"));

    RecordingControls second;
    // Set unlike the stored values so the second load must change all six controls, which fixes
    // their load order.
    second.homeDir = second.quarDir = second.outputDir = "changed";
    second.minimize = true;
    second.beep = second.hideEnc = false;
    cfg = Load(second);
    EXPECT_TRUE(display_.shown.empty());
    EXPECT_EQ(second.changes,
              (std::vector<std::string>{"HomeDir", "QuarDir", "OutputDir", "CheckMinimize",
                                        "CheckBeep", "CheckHideEnc"}));
    EXPECT_EQ(second.homeDir, "None");
    EXPECT_EQ(second.quarDir, "None");
    EXPECT_EQ(second.outputDir, "Default");
    EXPECT_FALSE(second.minimize);
    EXPECT_TRUE(second.beep);
    EXPECT_TRUE(second.hideEnc);
    EXPECT_EQ(cfg->Bitrate, "128000 ");
    EXPECT_EQ(cfg->LastDir, "C:\\Program Files\\Corvane\\");
    EXPECT_EQ(cfg->Encoder, 1);
    EXPECT_EQ(cfg->Priority, 32);
    EXPECT_EQ(cfg->BitrateIndex, 8);
    EXPECT_EQ(cfg->PriorityIndex, 1);
    cfg->Save();
    EXPECT_EQ(Stored(), defaults);
    EXPECT_EQ(RawKey().Get("Other"), (Value{REG_SZ, SzData("not ours")}));
}

// The first value that cannot be read is named; those before it are applied,
// it and those after it are not, and the key is left as it was.
TEST_F(SettingsTest, ADamagedKeyNamesTheFirstValueThatCannotBeRead) {
    // applied counts the controls set before the failing value. Bitrate fails before any control,
    // Encoder after the three folders, BeepDone after Minimize, and the later indexes after all
    // six. "Tavrin" as text is over four bytes, so the integer read fails with "Failed to get
    // data", while "abc" with its zero is four bytes and gives "Invalid data type".
    const struct {
        const char* name;
        DWORD type;  // REG_NONE: the value is deleted
        std::string data;
        const char* message;
        size_t applied;  // of the six controls, in load order
    } cases[] = {
        {"Encoder", REG_NONE, "", "Failed to get data for 'Encoder'", 3},
        {"Encoder", REG_SZ, SzData("abc"), "Invalid data type for 'Encoder'", 3},
        {"Encoder", REG_SZ, SzData("Tavrin"), "Failed to get data for 'Encoder'", 3},
        {"Bitrate", REG_DWORD, DwordData(5), "Invalid data type for 'Bitrate'", 0},
        {"BeepDone", REG_NONE, "", "Failed to get data for 'BeepDone'", 4},
        {"Visibility", REG_BINARY, std::string(8, '\1'), "Failed to get data for 'Visibility'", 5},
        {"PriorityIndex", REG_BINARY, "\1\2", "Invalid data type for 'PriorityIndex'", 6},
    };
    const std::vector<std::string> order{"HomeDir",       "QuarDir",   "OutputDir",
                                         "CheckMinimize", "CheckBeep", "CheckHideEnc"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawKey::DeleteTree("Software\\Corvane");
        // Each case starts from the user values and damages just one of them.
        StoreUserValues();
        {
            RawKey raw;
            if (c.type == REG_NONE) {
                raw.Delete(c.name);
            } else {
                raw.Put(c.name, c.type, c.data);
            }
        }
        // Taken after the damage, so a matching snapshot after the load shows the failed load
        // wrote nothing.
        const Values before = Stored();
        display_.shown.clear();
        RecordingControls controls;
        try {
            // The throw comes from the constructor, so no object is kept.
            Load(controls);
            ADD_FAILURE() << "loaded";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        // The message is shown exactly once and equals the one thrown.
        EXPECT_EQ(display_.shown, std::vector<std::string>{c.message});
        EXPECT_EQ(controls.changes,
                  std::vector<std::string>(order.begin(), order.begin() + c.applied));
        EXPECT_EQ(Stored(), before);
    }
}

// Stored values are used as they are: a missing LastDir reads as empty, a Minimize of 5 counts as
// set, Encoder keeps -1, and expandable text is not expanded. Save writes the bool back as 1, the
// text as plain REG_SZ, and the empty LastDir as a lone zero byte.
TEST_F(SettingsTest, ValuesAreTakenAsStored) {
    StoreUserValues();
    {
        RawKey raw;
        raw.Delete("LastDir");
        raw.Put("Minimize", REG_DWORD, DwordData(5));
        raw.Put("Encoder", REG_DWORD, DwordData(-1));
        raw.Put("Bitrate", REG_EXPAND_SZ, SzData("%BITRATE% 128000 "));
    }
    RecordingControls controls;
    auto cfg = Load(controls);
    EXPECT_TRUE(display_.shown.empty());
    EXPECT_EQ(cfg->LastDir, "");
    EXPECT_TRUE(controls.minimize);
    EXPECT_EQ(cfg->Encoder, -1);
    EXPECT_EQ(cfg->Bitrate, "%BITRATE% 128000 ");
    cfg->Save();
    RawKey raw;
    EXPECT_EQ(raw.Get("Minimize"), (Value{REG_DWORD, DwordData(1)}));
    EXPECT_EQ(raw.Get("Encoder"), (Value{REG_DWORD, "\xFF\xFF\xFF\xFF"}));
    EXPECT_EQ(raw.Get("Bitrate"), (Value{REG_SZ, SzData("%BITRATE% 128000 ")}));
    EXPECT_EQ(raw.Get("LastDir"), (Value{REG_SZ, SzData("")}));
}

// After a failed load the window goes on with what could be read; closing
// repairs the damaged value and stores what the user changed, nothing else.
TEST_F(SettingsTest, ARecoveredRecordWritesOnlyWhatItMust) {
    StoreUserValues();
    // A text of more than four bytes where an integer is expected, so the first load throws.
    RawKey().Put("Encoder", REG_SZ, SzData("Tavrin/Quartex"));
    RecordingControls failed;
    EXPECT_THROW(Load(failed), ERegistryException);

    RecordingControls controls;
    // After the recovery, LastDir and the output folder come from the stored values. Save writes
    // only the damaged Encoder, replaced by 1, and the one control the user changed. Every other
    // value stays byte for byte as stored.
    auto cfg = std::make_unique<TAacCfg>(TAacCfg::Recover{"C:\\shown", true}, controls, display_,
                                         nullptr, kExecutable);
    EXPECT_EQ(cfg->LastDir, "E:\\Music\\Wav");
    EXPECT_EQ(controls.outputDir, "F:\\Aac");
    controls.homeDir = "C:\\Enc\\New";
    cfg->Save();
    Values expected = UserValues();
    expected["Encoder"] = Value{REG_DWORD, DwordData(1)};
    expected["HomeBoyDir"] = Value{REG_SZ, SzData("C:\\Enc\\New")};
    EXPECT_EQ(Stored(), expected);
}

// Like a store file removed while Corvane runs: closing writes a new key.
TEST_F(SettingsTest, AKeyDeletedWhileTheWindowIsOpenIsWrittenAfreshAtClosing) {
    // Save recreates the deleted key and writes all twelve values from what was loaded.
    StoreUserValues();
    RecordingControls controls;
    auto cfg = Load(controls);
    RawKey::DeleteTree("Software\\Corvane");
    cfg->Save();
    EXPECT_EQ(Stored(), UserValues());
}

}  // namespace
}  // namespace corvane
