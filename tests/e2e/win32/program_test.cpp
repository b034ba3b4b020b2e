/*
 * Starts the program as a separate process through the Corvane helper and checks what it writes
 * under HKEY_CURRENT_USER\kKey and how its windows appear. SetUp and TearDown delete the whole key
 * tree, so any value found during a test can only come from the run under test. The program runs
 * in its own process and writes when it chooses, so every check on stored values or window state
 * goes through WaitFor rather than reading once. The cases are a first start, a restart that reads
 * back edited values, starting minimized, closing before the first show, and starting maximized.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "e2e/win32/corvaneprocess.h"
#include "support/testsupport.h"
#include "system/paths.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using namespace test;

class ProgramTest : public ::testing::Test {
protected:
    // The result is not checked: when the key is absent there is simply nothing to delete.
    void SetUp() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }
};

TEST_F(ProgramTest, FirstStartWritesTheTwelveFirstRunValuesWithTheirTypes) {
    Corvane corvane;
    ASSERT_TRUE(corvane.Started());
    // Twelve is the number of names checked below, five text values plus seven numbers, so waiting
    // for that count means the whole first-run set has been written.
    ASSERT_TRUE(WaitFor([] { return StoredValues().size() >= 12; }));
    const auto values = StoredValues();

    // On a first run LastDir is the program's own folder with a trailing backslash.
    std::string programFolder = CorvaneFolder();
    programFolder += '\\';
    // Bitrate keeps its trailing space, and the comparison is exact, so text without that space
    // would fail.
    const std::map<std::string, std::string> texts{{"Bitrate", "128000 "},
                                                   {"LastDir", programFolder},
                                                   {"HomeBoyDir", "None"},
                                                   {"QuartexDir", "None"},
                                                   {"OutputDir", "Default"}};
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        // Asserting the count first makes a missing name fail the test instead of letting at()
        // throw out_of_range.
        ASSERT_EQ(values.count(name), 1u);
        EXPECT_EQ(values.at(name).type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(values.at(name).text, text);
    }
    const std::map<std::string, DWORD> numbers{
        {"Encoder", 1},    {"Priority", 32},    {"Minimize", 0},     {"BeepDone", 1},
        {"Visibility", 1}, {"BitrateIndex", 8}, {"PriorityIndex", 1}};
    for (const auto& [name, number] : numbers) {
        SCOPED_TRACE(name);
        ASSERT_EQ(values.count(name), 1u);
        EXPECT_EQ(values.at(name).type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(values.at(name).number, number);
    }

    const HWND application = corvane.ApplicationWindow();
    const HWND main = corvane.MainWindow();
    // The title belongs to the application window; the main form carries a different text.
    EXPECT_EQ(TextOf(application), "Corvane 0.5");
    EXPECT_NE(TextOf(main), "Corvane 0.5");
    // The values are stored by the show step, just before the window appears.
    EXPECT_TRUE(WaitFor([main] { return ::IsWindowVisible(main) != FALSE; }));
    // A plain start shows the form normal, unlike the maximized case at the end of the file.
    EXPECT_FALSE(::IsZoomed(main));
    // CloseAndWait yields the exit code; an empty optional would not equal 0.
    EXPECT_EQ(corvane.CloseAndWait(), std::optional<DWORD>(0));
    // Closing keeps the stored values instead of removing them.
    EXPECT_GE(StoredValues().size(), 12u);
}

// The size counts the terminating NUL as well, as REG_SZ data is stored with it.
void StoreText(const char* name, const std::string& text) {
    ::RegSetKeyValueA(HKEY_CURRENT_USER, kKey, name, REG_SZ, text.c_str(),
                      static_cast<DWORD>(text.size() + 1));
}

// The first run only creates the key with its defaults; selected values are then overwritten
// before the second run reads them.
TEST_F(ProgramTest, ARestartShowsAndStoresBackWhatTheLastRunStored) {
    {
        Corvane first;
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(WaitFor([] { return StoredValues().size() >= 12; }));
        ASSERT_EQ(first.CloseAndWait(), std::optional<DWORD>(0));
    }
    test::TempDir music;
    // LastDir is stored with a trailing backslash but is expected back without one after the
    // second run.
    StoreText("LastDir", music.Path() + "\\");
    StoreText("OutputDir", "C:\\Aac Out");
    StoreText("HomeBoyDir", "C:\\Encoders\\Homeboy");
    const DWORD encoder = 0;
    ::RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "Encoder", REG_DWORD, &encoder, sizeof encoder);

    Corvane second;
    ASSERT_TRUE(second.Started());
    ASSERT_NE(second.MainWindow(), nullptr);
    ASSERT_EQ(second.CloseAndWait(), std::optional<DWORD>(0));

    const auto values = StoredValues();
    ASSERT_GE(values.size(), 12u);
    EXPECT_EQ(values.at("LastDir").text, music.Path());
    EXPECT_EQ(values.at("OutputDir").text, "C:\\Aac Out");
    EXPECT_EQ(values.at("HomeBoyDir").text, "C:\\Encoders\\Homeboy");
    // QuartexDir was left alone, so it keeps its first-run text.
    EXPECT_EQ(values.at("QuartexDir").text, "None");
    // The stored 0 survives the restart instead of going back to the first-run value of 1.
    EXPECT_EQ(values.at("Encoder").number, 0u);
}

TEST_F(ProgramTest, StartedMinimizedItStoresNothingUntilTheUserRestoresIt) {
    Corvane corvane(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(corvane.Started());
    const HWND application = corvane.ApplicationWindow();
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(WaitFor([&] { return ::IsIconic(application) != FALSE; }));
    // A fixed pause gives the program time to write values it must not write; polling could not
    // prove that something stays absent.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(KeyExists());
    EXPECT_FALSE(::IsWindowVisible(corvane.MainWindow()));

    ::PostMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);

    // Restoring from the taskbar is what lets the show step run and store the values.
    EXPECT_TRUE(WaitFor([] { return StoredValues().size() >= 12; }));
    const HWND main = corvane.MainWindow();
    EXPECT_TRUE(WaitFor([main] { return ::IsWindowVisible(main) != FALSE; }));
    EXPECT_FALSE(::IsIconic(application));
    EXPECT_EQ(corvane.CloseAndWait(), std::optional<DWORD>(0));
}

// The process ends while still iconic, so the show step never runs and the key is never created.
TEST_F(ProgramTest, ClosedBeforeItWasEverShownItStoresNothing) {
    Corvane corvane(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(corvane.Started());
    ASSERT_TRUE(WaitFor([&] { return ::IsIconic(corvane.ApplicationWindow()) != FALSE; }));
    EXPECT_EQ(corvane.CloseAndWait(), std::optional<DWORD>(0));
    EXPECT_FALSE(KeyExists());
}

// SW_SHOWMAXIMIZED reaches the program as its show command, and the form must end up both visible
// and zoomed.
TEST_F(ProgramTest, StartedMaximizedTheWindowShowsMaximized) {
    Corvane corvane(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(corvane.Started());
    const HWND main = corvane.MainWindow();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(main) != FALSE; }));
    EXPECT_TRUE(WaitFor([&] { return ::IsZoomed(main) != FALSE; }));
    EXPECT_TRUE(WaitFor([] { return StoredValues().size() >= 12; }));
    EXPECT_EQ(corvane.CloseAndWait(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace corvane
