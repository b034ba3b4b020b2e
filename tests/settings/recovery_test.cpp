/*
 * Tests that a settings record built from a damaged or unreadable registry store keeps the user's
 * values. Each test writes twelve user values into a store inside its own TempDir, then damages,
 * replaces or removes that store. It builds a TAacCfg either by a plain load, which throws on a
 * damaged value, or through the Recover constructor. It then checks what Save leaves in the store
 * by reading it back with StoreFile. Each TAacCfg gets its own TRegistry opened on StorePath.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>

#include "system/posix/storefile.h"
#include "settings/aacconfig.h"
#include "settings/recordingdoubles.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace corvane {
namespace {

using test::DwordData;
using test::RecordingControls;
using test::StoreFile;
using test::SzData;
using Value = StoreFile::Value;
using Values = std::map<std::string, Value>;

constexpr const char* kExecutable = "/opt/corvane/bin/corvane";
// The key as the keys table lists it, with no leading backslash: the last test shows a key created
// through TRegistry as \\Software\\Other listed as Software\\Other.
const std::string kKey = "Software\\Corvane";

// Twelve values a user chose, none of them a first-run value.
const Values kUserValues = {
    {"Bitrate", {1, SzData("320000 ")}},    {"LastDir", {1, SzData("/music/wav")}},
    {"HomeBoyDir", {1, SzData("/enc/hb")}}, {"QuartexDir", {1, SzData("/enc/qx")}},
    {"OutputDir", {1, SzData("/aac")}},     {"Encoder", {4, DwordData(0)}},
    {"Priority", {4, DwordData(64)}},       {"Minimize", {4, DwordData(1)}},
    {"BeepDone", {4, DwordData(0)}},        {"Visibility", {4, DwordData(0)}},
    {"BitrateIndex", {4, DwordData(13)}},   {"PriorityIndex", {4, DwordData(0)}},
};

class RecoveryTest : public ::testing::Test {
protected:
    // Every store the fixture loads or reads lives under the per-test TempDir, so removing its
    // corvane folder resets the store completely.
    std::string StorePath() const { return dir_.Child("corvane/registry.sqlite3"); }

    // TRegistry makes the database and the settings key. StoreFile then puts each of the twelve
    // values with its raw type and bytes, type 1 carrying SzData text and type 4 DwordData
    // numbers.
    void WriteUserStore(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        TRegistry registry(path);
        registry.CreateKey(kSettingsKey);
        StoreFile store(path);
        for (const auto& [name, value] : kUserValues) {
            store.Put(kKey, name, value.type, value.data);
        }
    }

    // Reads back exactly the twelve names of kUserValues. A value that is absent comes back as
    // type -1 with data "missing", so a deleted value fails the map comparison with a readable
    // entry rather than simply dropping out of the map.
    Values Stored() {
        Values values;
        StoreFile store(StorePath());
        for (const auto& [name, unused] : kUserValues) {
            values[name] = store.Get(kKey, name).value_or(Value{-1, "missing"});
        }
        return values;
    }

    // Plain construction. As the first test shows, it throws ERegistryException when a stored
    // value is missing or has the wrong type.
    std::unique_ptr<TAacCfg> Load(RecordingControls& controls) {
        return std::make_unique<TAacCfg>(controls, display_,
                                         std::make_unique<TRegistry>(StorePath()), kExecutable);
    }

    // Recovery construction, with "/shown" as the LastDir the window shows. With readStore false
    // the record keeps "/shown" and never touches the controls, as the second test checks. With
    // true it takes every intact stored value.
    std::unique_ptr<TAacCfg> Recover(RecordingControls& controls, bool readStore) {
        return std::make_unique<TAacCfg>(TAacCfg::Recover{"/shown", readStore}, controls, display_,
                                         std::make_unique<TRegistry>(StorePath()), kExecutable);
    }

    test::TempDir dir_;
    test::RecordingErrorDisplay display_;
};

// One damaged value: the record takes every other stored value, and closing
// repairs that one alone, with the user's own changes.
TEST_F(RecoveryTest, ADamagedValueIsRepairedAndEveryIntactOneKept) {
    // Type 0 deletes the value; any other type overwrites it with that raw type and data. repaired
    // is what Save must write back in its place, for example a DWORD Encoder of 1 where text was
    // stored.
    const struct {
        const char* name;
        int type;  // 0: the value is deleted
        std::string data;
        Value repaired;
    } cases[] = {
        {"Encoder", 0, "", {4, DwordData(1)}},
        {"Encoder", 1, SzData("Tavrin/Quartex"), {4, DwordData(1)}},
        {"QuartexDir", 4, DwordData(3), {1, SzData("None")}},
        {"BeepDone", 1, SzData("1"), {4, DwordData(1)}},
        {"PriorityIndex", 3, "12345", {4, DwordData(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh store, so one case's damage or repair cannot leak into the
        // next.
        fs::remove_all(dir_.Child("corvane"));
        WriteUserStore(StorePath());
        {
            // This scope closes the StoreFile before any TAacCfg opens the same file.
            StoreFile store(StorePath());
            if (c.type == 0) {
                store.Delete(kKey, c.name);
            } else {
                store.Put(kKey, c.name, c.type, c.data);
            }
        }
        Values expected = kUserValues;
        expected[c.name] = c.repaired;

        // The plain load must fail first. Recovery then uses fresh controls, so the failed
        // attempt's changes cannot affect what is checked.
        RecordingControls failed;
        EXPECT_THROW(Load(failed), ERegistryException);
        RecordingControls controls;
        auto cfg = Recover(controls, true);
        // Intact values come through unchanged, including the trailing space in Bitrate, the
        // output caption and the minimize check.
        EXPECT_EQ(cfg->Bitrate, "320000 ");
        EXPECT_EQ(cfg->LastDir, "/music/wav");
        EXPECT_EQ(cfg->BitrateIndex, 13);
        EXPECT_EQ(controls.outputDir, "/aac");
        EXPECT_TRUE(controls.minimize);
        cfg->Save();
        EXPECT_EQ(Stored(), expected);

        // A second recovery, now from the repaired store, followed by a user edit of both a field
        // and a caption. The home dir caption is stored as HomeBoyDir.
        cfg = Recover(controls, true);
        cfg->Priority = 128;
        controls.homeDir = "/enc/new";
        cfg->Save();
        expected["Priority"] = {4, DwordData(128)};
        expected["HomeBoyDir"] = {1, SzData("/enc/new")};
        EXPECT_EQ(Stored(), expected);
    }
}

// A store that could not be read at start (locked, or not a database) is
// never overwritten by the values the window started with; only what the user
// changes reaches it, once it can be written.
TEST_F(RecoveryTest, AStoreThatCouldNotBeReadKeepsItsValues) {
    WriteUserStore(StorePath());
    RecordingControls controls;
    // The store is intact here, but readStore false treats it as one that could not be read.
    auto cfg = Recover(controls, false);
    EXPECT_EQ(cfg->LastDir, "/shown");
    EXPECT_EQ(cfg->Encoder, 1);
    EXPECT_TRUE(controls.changes.empty());
    // With no user change, Save leaves all twelve stored values as they were.
    cfg->Save();
    EXPECT_EQ(Stored(), kUserValues);

    // The output caption the user changed is the one value Save writes, under OutputDir.
    controls.outputDir = "/elsewhere";
    cfg->Save();
    Values expected = kUserValues;
    expected["OutputDir"] = {1, SzData("/elsewhere")};
    EXPECT_EQ(Stored(), expected);

    // 4096 'Z' bytes are no SQLite database. Save must throw EStoreError and leave every byte of
    // the file as it was.
    const std::string garbage(4096, 'Z');
    test::WriteFile(StorePath(), garbage);
    cfg = Recover(controls, true);
    controls.homeDir = "/enc/new";
    EXPECT_THROW(cfg->Save(), EStoreError);
    EXPECT_EQ(test::ReadFile(StorePath()), garbage);
}

// The store file removed or replaced while the record is open: the save goes to
// the file now at the path, never into the one let go.
TEST_F(RecoveryTest, SavingFollowsTheStoreFileAtItsPath) {
    WriteUserStore(StorePath());
    RecordingControls controls;
    auto cfg = Load(controls);
    cfg->Priority = 256;
    Values expected = kUserValues;
    expected["Priority"] = {4, DwordData(256)};

    // With the file gone, Save makes a new store at the path holding every value, with Priority at
    // 256.
    fs::remove(StorePath());
    cfg->Save();
    EXPECT_EQ(Stored(), expected);

    // Replaced by another store holding the key, then by one without it.
    const std::string other = dir_.Child("other.sqlite3");
    // other first gets the user values, then Bitrate 64000, so the 96000 read back can only have
    // come from this Save.
    WriteUserStore(other);
    StoreFile(other).Put(kKey, "Bitrate", 1, SzData("64000 "));
    fs::rename(other, StorePath());
    cfg->Bitrate = "96000 ";
    cfg->Save();
    expected["Bitrate"] = {1, SzData("96000 ")};
    EXPECT_EQ(Stored(), expected);

    // other was moved away, so this makes a fresh store holding only \\Software\\Other. Once it is
    // renamed into place, Save must add the settings key and every value to it.
    TRegistry(other).CreateKey("\\Software\\Other");
    fs::rename(other, StorePath());
    cfg->Save();
    EXPECT_EQ(Stored(), expected);
    // Keys in path order: the parent Software, the settings key Save made, and the key that was
    // already in the file.
    EXPECT_EQ(StoreFile(StorePath()).Column0("SELECT path FROM keys ORDER BY path"),
              "Software,Software\\Corvane,Software\\Other");
}

}  // namespace
}  // namespace corvane
