/*
 * Checks how TAacCfg loads and saves its settings through a TRegistry kept as an SQLite file in a
 * temporary config folder, reading and editing that file directly through StoreFile. Most tests
 * call FirstStart to create the key with its defaults, change the stored values, then construct a
 * fresh TAacCfg, whose constructor loads them and sets the RecordingControls. A failure is checked
 * twice: by the message of the exception raised and by the texts RecordingErrorDisplay was asked
 * to show. Permission and concurrency cases construct TAacCfg inside child processes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "settings/aacconfig.h"
#include "settings/recordingdoubles.h"
#include "support/testsupport.h"
#include "system/posix/storefile.h"

namespace fs = std::filesystem;

namespace corvane {
namespace {

using test::DwordData;
using test::RecordingControls;
using test::StoreFile;
using test::SzData;
using Value = StoreFile::Value;

// First-run defaults derive LastDir from this path, giving "/opt/corvane/bin/".
constexpr const char* kExecutable = "/opt/corvane/bin/corvane";
const std::string kKey = "Software\\Corvane";
// All thirteen value names of a fresh key, comma-joined in the alphabetical order StoreFile::Names
// returns.
const std::string kAllNames =
    "BeepDone,Bitrate,BitrateIndex,Encoder,HomeBoyDir,LastDir,Minimize,OutputDir,Parallel,"
    "Priority,PriorityIndex,QuartexDir,Visibility";
// The order in which a load sets the six controls; a failed load must have set exactly a prefix of
// this list.
const std::vector<std::string> kAllControls = {"HomeDir",       "QuarDir",   "OutputDir",
                                               "CheckMinimize", "CheckBeep", "CheckHideEnc"};

class PersistenceTest : public ::testing::Test {
protected:
    std::string ConfigFolder() const { return dir_.Child("corvane"); }
    std::string StorePath() const { return ConfigFolder() + "/registry.sqlite3"; }

    // Each call opens a new TRegistry on the same file, so it sees whatever earlier instances
    // saved; the constructor either creates the key with defaults or loads it.
    std::unique_ptr<TAacCfg> Start(RecordingControls& controls) {
        return std::make_unique<TAacCfg>(controls, display_,
                                         std::make_unique<TRegistry>(StorePath()), kExecutable);
    }

    // The message of what the constructor raised, or "" when a record came into being.
    std::string StartFails(RecordingControls& controls) {
        try {
            Start(controls);
        } catch (const Exception& error) {
            return error.Message();
        }
        return "";
    }

    void FirstStart() {
        RecordingControls controls;
        Start(controls);
    }

    Value Stored(const std::string& name) {
        // The file is reopened on every call so the result reflects what is actually on disk; an
        // absent value becomes {-1, "missing"}, which no real expectation matches.
        return StoreFile(StorePath()).Get(kKey, name).value_or(Value{-1, "missing"});
    }

    test::TempDir dir_;
    test::RecordingErrorDisplay display_;
};

void ExpectFirstRunFields(const TAacCfg& cfg) {
    EXPECT_EQ(cfg.BitrateIndex, 8);
    EXPECT_EQ(cfg.PriorityIndex, 1);
    EXPECT_EQ(cfg.Bitrate, "128000 ");
    EXPECT_EQ(cfg.Priority, 32);
    EXPECT_EQ(cfg.Encoder, 1);
    EXPECT_EQ(cfg.LastDir, "/opt/corvane/bin/");
    EXPECT_FALSE(cfg.AbortRequested);
}

TEST_F(PersistenceTest, FirstStartStoresTheTwelveDefaults) {
    RecordingControls controls;
    const auto cfg = Start(controls);
    ExpectFirstRunFields(*cfg);
    // A first start only writes defaults: it neither shows anything nor touches any control.
    EXPECT_TRUE(display_.shown.empty());
    EXPECT_TRUE(controls.changes.empty());
    // The key is left unopened after being created; a second start has it open.
    EXPECT_FALSE(cfg->Registry->CurrentKey().has_value());

    const struct {
        const char* name;
        Value value;
    } expected[] = {
        {"Bitrate", {1, SzData("128000 ")}},   {"LastDir", {1, SzData("/opt/corvane/bin/")}},
        {"HomeBoyDir", {1, SzData("None")}},   {"QuartexDir", {1, SzData("None")}},
        {"OutputDir", {1, SzData("Default")}}, {"Encoder", {4, DwordData(1)}},
        {"Priority", {4, DwordData(32)}},      {"Minimize", {4, DwordData(0)}},
        {"BeepDone", {4, DwordData(1)}},       {"Visibility", {4, DwordData(1)}},
        {"BitrateIndex", {4, DwordData(8)}},   {"PriorityIndex", {4, DwordData(1)}},
        {"Parallel", {4, DwordData(1)}},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(Stored(e.name), e.value) << e.name;
    }
    StoreFile store(StorePath());
    EXPECT_EQ(store.Names(kKey), kAllNames);
    // Creating the key also gives its parent "Software" a row of its own.
    EXPECT_EQ(store.Column0("SELECT path FROM keys ORDER BY path"), "Software,Software\\Corvane");
}

TEST_F(PersistenceTest, SecondStartLoadsWhatTheFirstStored) {
    FirstStart();
    RecordingControls controls;
    // Every control starts out different from the stored value, so each expectation below proves
    // the load overwrote it.
    controls.homeDir = controls.quarDir = controls.outputDir = "changed";
    controls.minimize = true;
    controls.beep = controls.hideEnc = false;

    const auto cfg = Start(controls);
    ExpectFirstRunFields(*cfg);
    EXPECT_TRUE(display_.shown.empty());
    EXPECT_EQ(controls.changes, kAllControls);
    EXPECT_EQ(controls.homeDir, "None");
    EXPECT_EQ(controls.quarDir, "None");
    EXPECT_EQ(controls.outputDir, "Default");
    EXPECT_FALSE(controls.minimize);
    EXPECT_TRUE(controls.beep);
    EXPECT_TRUE(controls.hideEnc);
    EXPECT_EQ(cfg->Registry->CurrentKey(), kKey);
    // A load of an intact key returns 0.
    EXPECT_EQ(cfg->Load(), 0);
}

TEST_F(PersistenceTest, StoredValuesAreTakenAsTheyAre) {
    FirstStart();
    {
        StoreFile store(StorePath());
        // None of these passes any range or consistency check: index 77 matches no table entry,
        // Priority 128 does not match PriorityIndex 1, and the bitrate has two trailing spaces,
        // yet all load and save back unchanged.
        store.Put(kKey, "Encoder", 4, DwordData(0));
        store.Put(kKey, "Priority", 4, DwordData(128));
        store.Put(kKey, "PriorityIndex", 4, DwordData(1));
        store.Put(kKey, "BitrateIndex", 4, DwordData(77));
        store.Put(kKey, "Bitrate", 1, SzData("128000  "));
        store.Put(kKey, "LastDir", 1, SzData("/music"));
    }
    RecordingControls controls;
    const auto cfg = Start(controls);
    EXPECT_EQ(cfg->Encoder, 0);
    EXPECT_EQ(cfg->Priority, 128);
    EXPECT_EQ(cfg->PriorityIndex, 1);
    EXPECT_EQ(cfg->BitrateIndex, 77);
    EXPECT_EQ(cfg->Bitrate, "128000  ");
    EXPECT_EQ(cfg->LastDir, "/music");
    EXPECT_FALSE(cfg->AbortRequested);
    // Loading alone rewrites nothing in the store.
    EXPECT_EQ(Stored("Encoder"), (Value{4, DwordData(0)}));

    cfg->Save();
    EXPECT_EQ(Stored("Bitrate"), (Value{1, SzData("128000  ")}));
    EXPECT_EQ(Stored("BitrateIndex"), (Value{4, DwordData(77)}));
}

TEST_F(PersistenceTest, AMissingLastDirLoadsAsEmptyText) {
    FirstStart();
    StoreFile(StorePath()).Delete(kKey, "LastDir");
    RecordingControls controls;
    const auto cfg = Start(controls);
    EXPECT_EQ(cfg->LastDir, "");
    EXPECT_EQ(cfg->PriorityIndex, 1);
    EXPECT_TRUE(display_.shown.empty());
    EXPECT_EQ(controls.changes, kAllControls);
}

TEST_F(PersistenceTest, ADamagedValueStopsLoadingThere) {
    // Per these cases, the load reads Bitrate and LastDir first, then sets HomeDir, QuarDir and
    // OutputDir, then reads Encoder, sets CheckMinimize and reads BeepDone. A broken Encoder
    // therefore stops after three controls with Encoder still 77, a broken QuartexDir stops after
    // one, and a missing BeepDone stops after four with Encoder already loaded as 0.
    FirstStart();
    // `applied`: how many of the six controls were set before the failing value.
    const struct {
        const char* name;
        int type;  // 0: the value is deleted
        std::string data;
        std::string message;
        size_t applied;
        int32_t encoderAfter;
    } cases[] = {
        {"Encoder", 0, "", "Failed to get data for 'Encoder'", 3, 77},
        {"Encoder", 1, SzData("1"), "Invalid data type for 'Encoder'", 3, 77},
        {"Encoder", 1, SzData("Tavrin/Quartex"), "Failed to get data for 'Encoder'", 3, 77},
        {"QuartexDir", 4, DwordData(3), "Invalid data type for 'QuartexDir'", 1, 77},
        {"BeepDone", 0, "", "Failed to get data for 'BeepDone'", 4, 0},
    };
    // The store is rewritten with known values first in each case, so one case's damage cannot
    // leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        {
            StoreFile store(StorePath());
            store.Put(kKey, "Bitrate", 1, SzData("192000 "));
            store.Put(kKey, "LastDir", 1, SzData("/music"));
            store.Put(kKey, "HomeBoyDir", 1, SzData("/hb"));
            store.Put(kKey, "Encoder", 4, DwordData(0));
            store.Put(kKey, "QuartexDir", 1, SzData("/qx"));
            store.Put(kKey, "BeepDone", 4, DwordData(0));
        }
        RecordingControls loaded;
        auto cfg = Start(loaded);
        // Marker values show which fields the failing Load below assigns before it stops.
        cfg->Bitrate = cfg->LastDir = "before";
        cfg->Encoder = cfg->Priority = cfg->BitrateIndex = cfg->PriorityIndex = 77;

        {
            StoreFile store(StorePath());
            if (c.type == 0) {
                store.Delete(kKey, c.name);
            } else {
                store.Put(kKey, c.name, c.type, c.data);
            }
        }
        // A snapshot of the file, compared at the end to prove that a failed load writes nothing.
        const std::string before = test::ReadFile(StorePath());
        display_.shown.clear();

        RecordingControls controls;
        EXPECT_EQ(StartFails(controls), c.message);
        // The constructor shows the message exactly once, without a trailing period.
        EXPECT_EQ(display_.shown, std::vector<std::string>{c.message});
        EXPECT_EQ(controls.changes,
                  std::vector<std::string>(kAllControls.begin(), kAllControls.begin() + c.applied));
        // HomeDir is set first in every case, so it always holds the stored "/hb".
        EXPECT_EQ(controls.homeDir, "/hb");

        try {
            cfg->Load();
            ADD_FAILURE() << "Load succeeded";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        // Load shows the message again, so the display now holds two entries: one from the
        // constructor and one from Load.
        EXPECT_EQ(display_.shown.size(), 2u);
        EXPECT_EQ(cfg->Bitrate, "192000 ");
        EXPECT_EQ(cfg->LastDir, "/music");
        EXPECT_EQ(cfg->Encoder, c.encoderAfter);
        // BitrateIndex keeps its marker in every case, so Load never reaches it before any of
        // these failures.
        EXPECT_EQ(cfg->BitrateIndex, 77);
        EXPECT_EQ(test::ReadFile(StorePath()), before);
    }
}

TEST_F(PersistenceTest, MinimizeStoredAsFiveIsTickedAndSavedAsOne) {
    FirstStart();
    // Any nonzero Minimize ticks the box, and Save writes the control's state back as 1, not the
    // stored 5.
    StoreFile(StorePath()).Put(kKey, "Minimize", 4, DwordData(5));
    RecordingControls controls;
    const auto cfg = Start(controls);
    EXPECT_TRUE(controls.minimize);
    cfg->Save();
    EXPECT_EQ(Stored("Minimize"), (Value{4, DwordData(1)}));
}

TEST_F(PersistenceTest, AnEncoderOfMinusOneRoundTrips) {
    FirstStart();
    {
        RecordingControls controls;
        const auto cfg = Start(controls);
        cfg->Encoder = -1;
        cfg->Save();
    }
    // -1 is stored as the four 0xFF bytes of its 32-bit form and loads back as -1, with no range
    // check.
    EXPECT_EQ(Stored("Encoder"), (Value{4, "\xFF\xFF\xFF\xFF"}));
    RecordingControls controls;
    EXPECT_EQ(Start(controls)->Encoder, -1);
}

TEST_F(PersistenceTest, AnExpandableBitrateIsLoadedLiterally) {
    FirstStart();
    // Type 2 data loads with no variable expansion and saves back as type 1.
    StoreFile(StorePath()).Put(kKey, "Bitrate", 2, SzData("%BITRATE% 128000 "));
    RecordingControls controls;
    const auto cfg = Start(controls);
    EXPECT_EQ(cfg->Bitrate, "%BITRATE% 128000 ");
    cfg->Save();
    EXPECT_EQ(Stored("Bitrate"), (Value{1, SzData("%BITRATE% 128000 ")}));
}

// Stores of earlier versions lack "Parallel"; neither that nor a value the run
// cannot use is an error: both read as one encoder at a time.
TEST_F(PersistenceTest, ParallelRoundTripsAndReadsAsOneWhenMissingOrUnusable) {
    // In these cases, 3 and 8 load as stored, while a missing value, 0, 9, 0xFFFFFFFF, string data
    // or five bytes of data all load as 1, and none of them shows an error.
    FirstStart();
    const struct {
        int type;  // 0: the value is deleted
        std::string data;
        int32_t loaded;
    } cases[] = {
        {4, DwordData(3), 3}, {4, DwordData(8), 8},        {0, "", 1},
        {4, DwordData(0), 1}, {4, DwordData(9), 1},        {4, DwordData(0xFFFFFFFF), 1},
        {1, SzData("4"), 1},  {4, std::string(5, 'x'), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        {
            StoreFile store(StorePath());
            if (c.type == 0) {
                store.Delete(kKey, "Parallel");
            } else {
                store.Put(kKey, "Parallel", c.type, c.data);
            }
        }
        display_.shown.clear();
        RecordingControls controls;
        const auto cfg = Start(controls);
        EXPECT_EQ(cfg->Parallel, c.loaded);
        EXPECT_TRUE(display_.shown.empty());
        // PriorityIndex still loads, so a bad Parallel does not stop the load.
        EXPECT_EQ(cfg->PriorityIndex, 1);
    }
    RecordingControls controls;
    const auto cfg = Start(controls);
    cfg->Parallel = 5;
    cfg->Save();
    EXPECT_EQ(Stored("Parallel"), (Value{4, DwordData(5)}));
    EXPECT_EQ(Start(controls)->Parallel, 5);
}

TEST_F(PersistenceTest, ValuesBesidesTheTwelveSurviveASave) {
    FirstStart();
    const Value extra{3, std::string("\x01\x00\x02", 3)};
    const Value notes{1, SzData("kept")};
    {
        StoreFile store(StorePath());
        store.Put(kKey, "Extra", extra.type, extra.data);
        store.Put(kKey, "Notes", notes.type, notes.data);
        // The same value name under a different key must stay untouched by a save.
        store.Put("Software\\Other", "Bitrate", 4, DwordData(9));
    }
    RecordingControls controls;
    const auto cfg = Start(controls);
    cfg->Bitrate = "320000 ";
    // Save writes only its own thirteen names; other values in the key survive, and Names lists
    // them in sorted order among the rest.
    cfg->Save();

    StoreFile store(StorePath());
    EXPECT_EQ(store.Get(kKey, "Extra"), extra);
    EXPECT_EQ(store.Get(kKey, "Notes"), notes);
    EXPECT_EQ(store.Get("Software\\Other", "Bitrate"), (Value{4, DwordData(9)}));
    EXPECT_EQ(store.Get(kKey, "Bitrate"), (Value{1, SzData("320000 ")}));
    EXPECT_EQ(store.Names(kKey),
              "BeepDone,Bitrate,BitrateIndex,Encoder,Extra,HomeBoyDir,LastDir,"
              "Minimize,Notes,OutputDir,Parallel,Priority,PriorityIndex,QuartexDir,"
              "Visibility");
}

TEST_F(PersistenceTest, KeyAndValueNamesIgnoreLetterCase) {
    FirstStart();
    {
        StoreFile store(StorePath());
        // Key paths and value names are upper-cased in place; lookups must still find them, and
        // Save must update these rows rather than add lower-case duplicates, which is why the
        // count stays 13 and the paths stay upper-case.
        store.Exec("UPDATE keys SET path = upper(path)");
        store.Exec("UPDATE \"values\" SET key = upper(key), name = upper(name)");
        store.Put("SOFTWARE\\CORVANE", "ENCODER", 4, DwordData(0));
    }
    RecordingControls controls;
    const auto cfg = Start(controls);
    EXPECT_TRUE(display_.shown.empty());
    EXPECT_EQ(cfg->Encoder, 0);
    EXPECT_EQ(cfg->Bitrate, "128000 ");
    cfg->Encoder = 1;
    cfg->Save();

    StoreFile store(StorePath());
    EXPECT_EQ(store.Column0("SELECT path FROM keys ORDER BY path"), "SOFTWARE,SOFTWARE\\CORVANE");
    EXPECT_EQ(store.Column0("SELECT count(*) FROM \"values\""), "13");
    EXPECT_EQ(store.Get("SOFTWARE\\CORVANE", "ENCODER"), (Value{4, DwordData(1)}));
}

TEST_F(PersistenceTest, AStoreThatCannotBeWrittenFailsToCreateTheKey) {
    const auto attempt = [this] {
        RecordingControls controls;
        test::RecordingErrorDisplay display;
        try {
            TAacCfg cfg(controls, display, std::make_unique<TRegistry>(StorePath()), kExecutable);
            return std::string("constructed");
        } catch (const ERegistryException& error) {
            // The result joins the exception message with every text shown; the shown text carries
            // a trailing period that the message lacks.
            std::string seen = error.Message() + " | shown:";
            for (const auto& text : display.shown) {
                seen += " " + text;
            }
            return seen;
        }
    };
    const std::string refused =
        "Failed to create key \\Software\\Corvane | shown: Failed to create key "
        "\\Software\\Corvane.";

    FirstStart();
    // The snapshot is taken before the file is made read-only; a refused start must leave the file
    // byte-for-byte unchanged.
    const std::string before = test::ReadFile(StorePath());
    ::chmod(StorePath().c_str(), 0444);
    EXPECT_EQ(test::RunInChild(attempt, dir_.Path()), refused);
    EXPECT_EQ(test::ReadFile(StorePath()), before);

    ::chmod(ConfigFolder().c_str(), 0755);
    // With the config folder gone and its parent made read-only, the folder cannot be created; the
    // message is the same and no folder is left behind.
    fs::remove_all(ConfigFolder());
    ::chmod(dir_.Path().c_str(), 0555);
    EXPECT_EQ(test::RunInChild(attempt, dir_.Path()), refused);
    EXPECT_FALSE(fs::exists(ConfigFolder()));
}

TEST_F(PersistenceTest, SaveRaisesItsFirstRefusalWithoutShowingIt) {
    FirstStart();
    RecordingControls controls;
    const auto cfg = Start(controls);
    StoreFile(StorePath())
        .Exec(
            "CREATE TRIGGER refuse BEFORE UPDATE ON \"values\" WHEN NEW.name = 'Encoder' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Bitrate, LastDir and OutputDir come before Encoder in Save, so their new values are written
    // before the trigger refuses the Encoder update.
    cfg->Bitrate = "320000 ";
    cfg->LastDir = "/new";
    // OutputDir is saved from the control, not from a field, so the new text must be set on the
    // control.
    controls.outputDir = "/aac";
    cfg->Encoder = 0;
    cfg->Priority = 64;
    cfg->BitrateIndex = 13;

    try {
        cfg->Save();
        FAIL() << "Save succeeded";
    } catch (const ERegistryWriteError& error) {
        // Save stops at its first refusal and undoes nothing: the three earlier values stay
        // written, while Encoder, Priority and BitrateIndex keep their old 1, 32 and 8. The
        // error's detail names the store file.
        EXPECT_EQ(error.Message(), "Failed to set data for 'Encoder'");
        EXPECT_NE(error.Detail().find(StorePath()), std::string::npos) << error.Detail();
    }
    // Save raises the error but does not show it.
    EXPECT_TRUE(display_.shown.empty());
    EXPECT_EQ(cfg->Registry->CurrentKey(), kKey);
    EXPECT_EQ(Stored("Bitrate"), (Value{1, SzData("320000 ")}));
    EXPECT_EQ(Stored("LastDir"), (Value{1, SzData("/new")}));
    EXPECT_EQ(Stored("OutputDir"), (Value{1, SzData("/aac")}));
    EXPECT_EQ(Stored("Encoder"), (Value{4, DwordData(1)}));
    EXPECT_EQ(Stored("Priority"), (Value{4, DwordData(32)}));
    EXPECT_EQ(Stored("BitrateIndex"), (Value{4, DwordData(8)}));
}

TEST_F(PersistenceTest, ACorruptStoreIsReportedAndLeftAlone) {
    fs::create_directories(ConfigFolder());
    // Ten thousand bytes of a single repeated value, which SQLite rejects as not being a database.
    const std::string garbage(10000, '\x5A');
    test::WriteFile(StorePath(), garbage);

    RecordingControls controls;
    const std::string message = StartFails(controls);
    EXPECT_EQ(message, "The settings store " + StorePath() +
                           " is damaged or not a database: file is not a database");
    // The shown text is the message plus a period, and no control is set because loading never
    // starts.
    EXPECT_EQ(display_.shown, std::vector<std::string>{message + "."});
    EXPECT_TRUE(controls.changes.empty());
    EXPECT_EQ(test::ReadFile(StorePath()), garbage);
    // The damaged file stays as it was, and no second file, such as a journal or replacement
    // store, appears in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(ConfigFolder()), fs::directory_iterator()), 1);
}

TEST_F(PersistenceTest, TwoCopiesSavingAtOnceLoseNothing) {
    constexpr int kSaves = 25;
    FirstStart();
    const auto copy = [this](int id) {
        return [this, id] {
            RecordingControls controls;
            test::RecordingErrorDisplay display;
            TAacCfg cfg(controls, display, std::make_unique<TRegistry>(StorePath()), kExecutable);
            for (int i = 0; i < kSaves; ++i) {
                // Each copy's values carry its id and save number: copy 2's last save writes
                // Encoder 2024 and Bitrate "2/24".
                cfg.Encoder = id * 1000 + i;
                cfg.Bitrate = std::to_string(id) + "/" + std::to_string(i);
                // HomeDir changes on every save too, so HomeBoyDir is rewritten each time as well.
                controls.homeDir = cfg.Bitrate;
                cfg.Save();
            }
            return std::string("saved");
        };
    };
    const test::Child first = test::StartChild(copy(1));
    const test::Child second = test::StartChild(copy(2));
    EXPECT_EQ(test::FinishChild(first), "saved");
    EXPECT_EQ(test::FinishChild(second), "saved");

    StoreFile store(StorePath());
    // Both copies finish and the database passes SQLite's integrity check with all thirteen names
    // present.
    EXPECT_EQ(store.Column0("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(store.Names(kKey), kAllNames);
    // Whichever copy wrote a value last, it wrote its own last save.
    const std::string last = std::to_string(kSaves - 1);
    const Value bitrate = Stored("Bitrate");
    // Each value holds one copy's final save, "1/24" or "2/24", and never an earlier save.
    EXPECT_TRUE(bitrate == (Value{1, SzData("1/" + last)}) ||
                bitrate == (Value{1, SzData("2/" + last)}))
        << bitrate.data;
    const Value encoder = Stored("Encoder");
    EXPECT_TRUE(encoder == (Value{4, DwordData(1000 + kSaves - 1)}) ||
                encoder == (Value{4, DwordData(2000 + kSaves - 1)}));

    RecordingControls controls;
    // A later start still loads the whole key without an error.
    const auto cfg = Start(controls);
    EXPECT_EQ(cfg->PriorityIndex, 1);
    EXPECT_TRUE(display_.shown.empty());
}

}  // namespace
}  // namespace corvane
