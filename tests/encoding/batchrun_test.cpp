/*
 * Tests BatchRun, the driver behind the encode and stop buttons, through RecordingView.
 * RecordingView plays both the window (RunView) and the runner host, logs each window change as an
 * ordered event string, and starts real processes through PosixEncoderProcesses. The encoder is
 * the fakeenc helper, installed as aacenc.exe. Each source file's content holds directives for it
 * such as "sleep 250", "exit 3", "nooutput" or "emptyoutput". It logs each source it is given, and
 * in ParallelRunTest it also logs start and normal end events. The hooks beforeEncoder, onDispatch
 * and onMessageBox let a test act in the middle of a run, for example to stop it, remove the
 * encoder or edit the list.
 */
#include "encoding/batchrun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "support/testsupport.h"
#include "system/paths.h"
#include "system/posix/posixprocesses.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The record's six window settings and error display, for a record on the
// test's own temporary store.
class StubControls : public SettingsControls, public ErrorDisplay {
public:
    // Each getter returns a fixed value and each setter ignores its argument, so nothing the run
    // writes here reaches the tests.
    std::string HomeDirCaption() const override { return "None"; }
    void SetHomeDirCaption(const std::string&) override {}
    std::string QuarDirCaption() const override { return "None"; }
    void SetQuarDirCaption(const std::string&) override {}
    std::string OutputDirCaption() const override { return "Default"; }
    void SetOutputDirCaption(const std::string&) override {}
    bool CheckMinimizeChecked() const override { return false; }
    void SetCheckMinimizeChecked(bool) override {}
    bool CheckBeepChecked() const override { return true; }
    void SetCheckBeepChecked(bool) override {}
    bool CheckHideEncChecked() const override { return true; }
    void SetCheckHideEncChecked(bool) override {}
    // No test expects an error display, so any call to it fails the test with the exception's
    // message.
    void ShowError(const Exception& error) override { ADD_FAILURE() << error.Message(); }
};

// Records what a run does to the window, in order, and runs encoders for real.
class RecordingView : public RunView, public RunnerHost {
public:
    // Every control in kLockList starts enabled, so AllEnabled is true before a run and any
    // control left disabled afterwards shows.
    explicit RecordingView(TAacCfg& cfg) : cfg_(cfg) {
        for (LockedControl control : kLockList) {
            enabled[control] = true;
        }
    }

    // The window's state.
    std::vector<std::string> list;
    std::string sourceDir, outputDir, homeDir = "None", quarDir = "None";
    // These defaults are what the expected launch lines rely on, for example the trailing "128" in
    // the one-file test and "-r 128000" when Encoder is 0.
    std::string bitrateText = "128000 ";
    int32_t bitrateIndex = 8;
    bool minimizeChecked = false, hideEncChecked = true, beepChecked = true;
    std::map<LockedControl, bool> enabled;
    bool encodeVisible = true, killVisible = false;
    std::string status, title = "Corvane 0.5";
    bool minimized = false;

    // What happened.
    std::vector<std::string> events;
    std::vector<EncoderLaunch> launches;
    std::vector<std::string> messageBoxes;
    std::vector<bool> minimizedAtMessageBox;
    int beeps = 0;
    int toggles = 0;

    // Called before each file's encoder starts, and at the end of every wait.
    std::function<void(int file)> beforeEncoder;
    std::function<void(int file, int slice)> onDispatch;
    std::function<void()> onMessageBox;

    // Where each entry stood last, and the progress texts shown, in order.
    std::map<int, EntryMark> marks;
    std::vector<std::string> progressTexts;
    bool progressShown = false;

    int EncodeListCount() const override { return static_cast<int>(list.size()); }
    std::string EncodeListEntry(int index) const override {
        return list.at(static_cast<size_t>(index));
    }
    std::string FileListDirectory() const override { return sourceDir; }
    std::string OutputDirCaption() const override { return outputDir; }
    std::string HomeDirCaption() const override { return homeDir; }
    std::string QuarDirCaption() const override { return quarDir; }
    std::string BitrateText() const override { return bitrateText; }
    int32_t BitrateItemIndex() const override { return bitrateIndex; }
    bool CheckMinimizeChecked() const override { return minimizeChecked; }
    bool CheckHideEncChecked() const override { return hideEncChecked; }
    bool CheckBeepChecked() const override { return beepChecked; }

    void ShowButton(RunButton b) override {
        (b == RunButton::EncodeBtn ? encodeVisible : killVisible) = true;
        events.push_back(b == RunButton::EncodeBtn ? "show EncodeBtn" : "show KillEncode");
    }
    void HideButton(RunButton b) override {
        (b == RunButton::EncodeBtn ? encodeVisible : killVisible) = false;
        events.push_back(b == RunButton::EncodeBtn ? "hide EncodeBtn" : "hide KillEncode");
    }
    bool ControlEnabled(LockedControl c) const override { return enabled.at(c); }
    // Only a change to the last control of kLockList is logged. A full lock or unlock pass
    // therefore shows as one event and one toggle.
    void SetControlEnabled(LockedControl c, bool value) override {
        enabled[c] = value;
        if (c == kLockList.back()) {
            events.push_back(value ? "unlock" : "lock");
            ++toggles;
        }
    }
    void SetStatusText(const std::string& text) override {
        status = text;
        events.push_back("status " + text);
    }
    std::string ApplicationTitle() const override { return title; }
    void SetApplicationTitle(const std::string& text) override {
        title = text;
        events.push_back("title " + text);
    }
    void MinimizeApplication() override {
        minimized = true;
        events.push_back("minimize");
    }
    void RestoreApplication() override {
        minimized = false;
        events.push_back("restore");
    }
    // The hook runs before the box is recorded, so it sees the state at the moment the box is
    // shown. minimizedAtMessageBox keeps whether the window was minimized then.
    void MessageBox(const std::string& text) override {
        if (onMessageBox) {
            onMessageBox();
        }
        messageBoxes.push_back(text);
        minimizedAtMessageBox.push_back(minimized);
        events.push_back("box " + text);
    }
    void Beep() override {
        ++beeps;
        events.push_back("beep");
    }
    int ChangeDirectory(const std::string& folder) override {
        events.push_back("chdir " + folder);
        // The directory really changes. The return value is the library call's, which is 0 on
        // success, as checked later with SourceDir.
        return corvane::ChangeDirectory(folder);
    }
    // Records the launch, makes it the current file for onDispatch, and resets the wait counter.
    // After the hook has run, it starts the encoder for real. With several encoders at once, file_
    // names the one started last.
    RunOutcome RunEncoder(const EncoderLaunch& launch) override {
        launches.push_back(launch);
        file_ = static_cast<int>(launches.size()) - 1;
        slice_ = 0;
        if (beforeEncoder) {
            beforeEncoder(file_);
        }
        return RunEncoderProcess(launch, processes_, *this);
    }

    EncoderProcesses& Processes() override { return processes_; }
    RunnerHost& Host() override { return *this; }
    void MarkEntry(int position, const EntryMark& mark) override { marks[position] = mark; }
    void ShowProgress(const RunProgress& progress) override {
        progressShown = true;
        progressTexts.push_back(progress.Text());
    }
    void HideProgress() override { progressShown = false; }
    size_t ActiveChildren() const { return processes_.ActiveChildren(); }

    // Waits until an end notice is readable or the timeout passes, then calls onDispatch. Tests
    // use this point to stop, close or change the window while an encoder runs.
    void WaitHandlingMessages(std::span<const EndNotice> notices,
                              std::chrono::milliseconds timeout) override {
        WaitAnyReadable(notices, timeout);
        if (onDispatch) {
            onDispatch(file_, slice_++);
        }
    }
    // Reads the shared configuration's flag, so a KillEncodeClick is seen here as soon as it sets
    // it.
    bool AbortRequested() const override { return cfg_.AbortRequested; }

    bool AllEnabled() const {
        for (const auto& [control, on] : enabled) {
            if (!on) {
                return false;
            }
        }
        return true;
    }

private:
    // This is a reference, so the configuration must outlive the view; the fixture declares cfg
    // before view.
    TAacCfg& cfg_;
    PosixEncoderProcesses processes_;
    int file_ = -1;
    int slice_ = 0;
};

class BatchRunTest : public ::testing::Test {
public:
    // Makes src and enc, installs the helper as enc/aacenc.exe and points its log at encoder.log.
    // Both quarDir and homeDir are enc, and the run changes into that folder (see the chdir
    // event). The output folder is an absolute folder under root.
    void SetUp() override {
        fs::create_directories(SourceDir());
        fs::create_directories(EncoderDirPath());
        test::InstallHelper("fakeenc", EncoderDirPath(), "aacenc.exe");
        ::setenv("CORVANE_FAKEENC_LOG", LogPath().c_str(), 1);
        cfg.Encoder = 1;
        cfg.Priority = 32;
        view.sourceDir = SourceDir();
        view.outputDir = root.Child("out");
        fs::create_directories(view.outputDir);
        view.quarDir = EncoderDirPath();
        view.homeDir = EncoderDirPath();
    }

    std::string SourceDir() const { return root.Child("src"); }
    std::string EncoderDirPath() const { return root.Child("enc"); }
    std::string LogPath() const { return root.Child("encoder.log"); }

    // Adds a source file whose content tells the stand-in encoder what to do.
    void AddFile(const std::string& name, const std::string& directives = "") {
        test::WriteFile(SourceDir() + "/" + name, directives);
        view.list.push_back(name);
    }

    // The source names the encoder saw, in order.
    std::vector<std::string> EncodedNames() const {
        // Each log line is split on tabs. Its second field is the source path, of which only the
        // file name is kept.
        std::vector<std::string> names;
        std::istringstream log(test::ReadFile(LogPath()));
        std::string line;
        while (std::getline(log, line)) {
            const auto first = line.find('\t');
            const auto second = line.find('\t', first + 1);
            names.push_back(
                fs::path(line.substr(first + 1, second - first - 1)).filename().string());
        }
        return names;
    }

public:
    test::ScopedCurrentDirectory keepCwd;
    test::TempDir root;
    StubControls stub;
    // Members are constructed in declaration order, and each of cfg, view and run takes the one
    // before by reference. That order must be kept.
    TAacCfg cfg{stub, stub};
    RecordingView view{cfg};
    BatchRun run{view, cfg};
};

TEST_F(BatchRunTest, EmptyListOnlySaysSo) {
    run.EncodeBtnClick();
    // An empty list yields only this status: no button swap, no lock, no launch and no beep.
    EXPECT_THAT(view.events, ElementsAre("status List is Empty !"));
    EXPECT_TRUE(view.encodeVisible);
    EXPECT_FALSE(view.killVisible);
    EXPECT_EQ(view.beeps, 0);
    EXPECT_FALSE(run.Running());
}

TEST_F(BatchRunTest, OneFileRunsThroughEveryStepInOrder) {
    AddFile("track01.wav");
    run.EncodeBtnClick();
    // The full order for one file is: swap buttons, lock, enter the encoder folder, name the file
    // in title and status, restore the title, report done, unlock, swap back, then beep.
    EXPECT_THAT(view.events, ElementsAre("hide EncodeBtn", "show KillEncode", "lock",
                                         "chdir " + EncoderDirPath(), "title Encoding track01.wav",
                                         "status AAC Encoding track01.wav", "title Corvane 0.5",
                                         "status Done Encoding", "unlock", "hide KillEncode",
                                         "show EncodeBtn", "beep"));
    ASSERT_EQ(view.launches.size(), 1u);
    // Source and output paths are quoted. The output keeps the source's base name with .aac,
    // inside the output folder.
    EXPECT_EQ(view.launches[0].commandLine, "aacenc.exe \"" + SourceDir() + "/track01.wav\" \"" +
                                                view.outputDir + "/track01.aac\" 128");
    EXPECT_EQ(view.launches[0].showMode, kShowHidden);
    // True because the run entered the encoder folder. The folder test below shows the false case.
    EXPECT_TRUE(view.launches[0].searchCurrentDirectory);
    EXPECT_TRUE(fs::exists(view.outputDir + "/track01.aac"));
    EXPECT_EQ(CurrentDirectory(), EncoderDirPath());
    EXPECT_THAT(view.list, ElementsAre("track01.wav"));
    EXPECT_TRUE(view.AllEnabled());
    EXPECT_FALSE(cfg.AbortRequested);
}

TEST_F(BatchRunTest, OptionsReachTheLaunch) {
    AddFile("a.wav");
    view.hideEncChecked = false;
    view.beepChecked = false;
    cfg.Priority = 64;
    cfg.Encoder = 0;
    run.EncodeBtnClick();
    ASSERT_EQ(view.launches.size(), 1u);
    // hideEncChecked false gives kShowDefault. The priority value reaches the launch unchanged,
    // and Encoder 0 switches to the "-r 128000 -c" argument form.
    EXPECT_EQ(view.launches[0].showMode, kShowDefault);
    EXPECT_EQ(view.launches[0].priorityClass, 64);
    EXPECT_THAT(view.launches[0].commandLine, HasSubstr("-r 128000 -c"));
    EXPECT_EQ(view.beeps, 0);
}

TEST_F(BatchRunTest, FilesFollowTheListAndInputsAreTakenOnce) {
    AddFile("a.wav", "sleep 250");
    AddFile("b.wav");
    AddFile("c.wav");
    AddFile("d.wav");
    const std::string firstOutput = view.outputDir;
    // This fires at the first wait of a.wav, which sleeps 250 ms so that a wait happens while it
    // runs. The new output folder must be ignored, because outputs still land in firstOutput. The
    // shortened list must be obeyed, so d.wav is never encoded.
    view.onDispatch = [&](int file, int slice) {
        if (file == 0 && slice == 0) {
            view.outputDir = root.Child("elsewhere");  // a folder chosen during the run
            view.list.pop_back();                      // the count is read before each file
        }
    };
    run.EncodeBtnClick();
    EXPECT_THAT(EncodedNames(), ElementsAre("a.wav", "b.wav", "c.wav"));
    for (const char* name : {"a.aac", "b.aac", "c.aac"}) {
        EXPECT_TRUE(fs::exists(firstOutput + "/" + name)) << name;
    }
    EXPECT_EQ(view.status, "Done Encoding");
}

TEST_F(BatchRunTest, StopDuringAFileEndsTheRunWithoutDone) {
    AddFile("a.wav", "sleep 10000");
    AddFile("b.wav");
    // slice 1 is the second wait on a.wav. The run must kill the 10-second encoder, and the
    // three-second bound checks that it does.
    view.onDispatch = [&](int, int slice) {
        if (slice == 1) {
            run.KillEncodeClick();
        }
    };
    const auto start = std::chrono::steady_clock::now();
    run.EncodeBtnClick();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(view.status, "Encoding Aborted By User");
    EXPECT_EQ(view.launches.size(), 1u);
    // A stopped run still beeps once, and AbortRequested is cleared on the way out.
    EXPECT_EQ(view.beeps, 1);
    EXPECT_FALSE(cfg.AbortRequested);
    EXPECT_TRUE(view.encodeVisible);
    EXPECT_TRUE(view.messageBoxes.empty());  // the stopped file is not a failure

    // The flag is clear again, so the next press starts a new run.
    view.onDispatch = nullptr;
    view.list = {"b.wav"};
    run.EncodeBtnClick();
    EXPECT_EQ(view.status, "Done Encoding");
}

TEST_F(BatchRunTest, StopBetweenFilesIsSeenByTheNextFilesRunner) {
    AddFile("a.wav");
    AddFile("b.wav", "sleep 10000");
    AddFile("c.wav");
    // Stop is pressed after b.wav's launch has been recorded but before its runner starts. b.wav
    // is still handed to the encoder, and c.wav never starts.
    view.beforeEncoder = [&](int file) {
        if (file == 1) {
            run.KillEncodeClick();
        }
    };
    run.EncodeBtnClick();
    EXPECT_EQ(view.launches.size(), 2u);
    EXPECT_EQ(view.status, "Encoding Aborted By User");
    EXPECT_THAT(EncodedNames(), ElementsAre("a.wav", "b.wav"));
}

TEST_F(BatchRunTest, MissingEncoderForTheThirdOfFiveEndsTheRun) {
    for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav"}) {
        AddFile(name);
    }
    view.beforeEncoder = [&](int file) {
        if (file == 2) {
            // Removed just before the third launch. The launch is attempted but never reaches the
            // log, the run ends with the not-found box, and the status still reads "Done
            // Encoding".
            fs::remove(EncoderDirPath() + "/aacenc.exe");
        }
    };
    run.EncodeBtnClick();
    EXPECT_THAT(EncodedNames(), ElementsAre("1.wav", "2.wav"));
    EXPECT_EQ(view.launches.size(), 3u);
    EXPECT_THAT(view.messageBoxes, ElementsAre("Error - Encoder Not Found"));
    EXPECT_EQ(view.status, "Done Encoding");
    EXPECT_EQ(view.beeps, 1);
    EXPECT_THAT(view.list.size(), 5u);
}

TEST_F(BatchRunTest, InvalidEncoderIsRefusedAndTheWindowReturnsToIdle) {
    // A fresh set of objects is made for each value, because a refused run must leave its own
    // window exactly as it found it. Encoders 0 and 1 are accepted elsewhere in this file.
    for (int32_t encoder : {-1, 2, 5}) {
        StubControls localStub;
        TAacCfg localCfg(localStub, localStub);
        localCfg.Encoder = encoder;
        RecordingView localView(localCfg);
        localView.list = {"a.wav"};
        localView.minimizeChecked = true;
        localView.status = "before";
        BatchRun localRun(localView, localCfg);
        localRun.EncodeBtnClick();
        EXPECT_THAT(localView.messageBoxes, ElementsAre("Invalid Encoder Selected"));
        // Even a refused encoder minimizes before locking, shows its box while minimized, then
        // restores and unlocks. The status set before the run is left alone.
        EXPECT_THAT(localView.events, ElementsAre("hide EncodeBtn", "show KillEncode", "minimize",
                                                  "lock", "box Invalid Encoder Selected", "restore",
                                                  "unlock", "hide KillEncode", "show EncodeBtn"))
            << encoder;
        EXPECT_EQ(localView.status, "before");
        EXPECT_EQ(localView.beeps, 0);
        EXPECT_TRUE(localView.AllEnabled());
        EXPECT_FALSE(localCfg.AbortRequested);
    }
}

TEST_F(BatchRunTest, MinimizeOnEncodeRestoresAfterEveryEnding) {
    const struct {
        const char* name;
        std::function<void(BatchRunTest&)> arrange;
        const char* status;
    } endings[] = {
        {"complete", [](BatchRunTest&) {}, "Done Encoding"},
        {"stopped",
         [](BatchRunTest& t) { t.view.onDispatch = [&t](int, int) { t.run.KillEncodeClick(); }; },
         "Encoding Aborted By User"},
        {"not found", [](BatchRunTest& t) { fs::remove(t.EncoderDirPath() + "/aacenc.exe"); },
         "Done Encoding"},
    };
    for (const auto& ending : endings) {
        // Reinstalled each pass because the "not found" ending removes it. The event, box and list
        // state are reset so each ending is judged alone.
        test::InstallHelper("fakeenc", EncoderDirPath(), "aacenc.exe");
        view.events.clear();
        view.messageBoxes.clear();
        view.onDispatch = nullptr;
        view.list.clear();
        AddFile("a.wav", "sleep 400");
        view.minimizeChecked = true;
        ending.arrange(*this);
        run.EncodeBtnClick();
        EXPECT_FALSE(view.minimized) << ending.name;
        // Index 2 follows the two button events, so minimizing comes right after the button swap.
        EXPECT_EQ(view.events.at(2), "minimize") << ending.name;
        EXPECT_EQ(view.status, ending.status) << ending.name;
        for (bool minimizedThen : view.minimizedAtMessageBox) {
            EXPECT_TRUE(minimizedThen) << ending.name;  // the error box comes while minimized
        }
        view.minimizedAtMessageBox.clear();
    }
}

TEST_F(BatchRunTest, WithoutMinimizeTheApplicationIsLeftAlone) {
    AddFile("a.wav");
    run.EncodeBtnClick();
    for (const std::string& event : view.events) {
        EXPECT_NE(event, "minimize");
        EXPECT_NE(event, "restore");
    }
}

// Three kinds of failure: a nonzero exit, a zero exit with no output, and a zero exit with an
// empty output. The run still encodes every file, then reports all the failures in one box and
// counts them in the status.
TEST_F(BatchRunTest, FailedFilesAreReportedAndTheRunGoesOn) {
    AddFile("a.wav");
    AddFile("b.wav", "exit 3");
    AddFile("c.wav", "nooutput");
    AddFile("d.wav", "emptyoutput");
    AddFile("e.wav");
    run.EncodeBtnClick();
    EXPECT_THAT(EncodedNames(), ElementsAre("a.wav", "b.wav", "c.wav", "d.wav", "e.wav"));
    EXPECT_EQ(view.status, "Done Encoding - 3 of 5 files failed");
    EXPECT_THAT(view.messageBoxes,
                ElementsAre("These files failed to encode:\nb.wav - exit code 3\n"
                            "c.wav - exit code 0, no output file\n"
                            "d.wav - exit code 0, empty output file"));
    EXPECT_EQ(view.beeps, 1);
}

TEST_F(BatchRunTest, RelativeOutputFolderIsCheckedBelowTheEncoderFolder) {
    // A relative output folder is taken from the encoder folder the run has entered, so "Default"
    // means enc/Default.
    view.outputDir = "Default";
    fs::create_directories(EncoderDirPath() + "/Default");
    AddFile("a.wav");
    run.EncodeBtnClick();
    EXPECT_TRUE(fs::exists(EncoderDirPath() + "/Default/a.aac"));
    EXPECT_EQ(view.status, "Done Encoding");
}

TEST_F(BatchRunTest, FolderThatCannotBeEnteredLeavesTheCurrentDirectoryOutOfTheLookup) {
    // An aacenc.exe in the current directory must not be found when the run
    // did not enter the encoder folder.
    test::InstallHelper("fakeenc", SourceDir(), "aacenc.exe");
    ASSERT_EQ(corvane::ChangeDirectory(SourceDir()), 0);
    view.quarDir = "None";
    AddFile("a.wav");
    run.EncodeBtnClick();
    ASSERT_EQ(view.launches.size(), 1u);
    EXPECT_FALSE(view.launches[0].searchCurrentDirectory);
    EXPECT_THAT(view.messageBoxes, ElementsAre("Error - Encoder Not Found"));
    EXPECT_EQ(CurrentDirectory(), SourceDir());
}

TEST_F(BatchRunTest, CloseDuringARunActsAsStopAndIsRemembered) {
    AddFile("a.wav", "sleep 10000");
    AddFile("b.wav");
    bool runningInside = false;
    // RequestClose called during a wait acts as stop. The pending close must still be reported
    // after the run has ended.
    view.onDispatch = [&](int, int) {
        runningInside = run.Running();
        run.RequestClose();
    };
    run.EncodeBtnClick();
    EXPECT_TRUE(runningInside);
    EXPECT_FALSE(run.Running());
    EXPECT_TRUE(run.ClosePending());
    EXPECT_EQ(view.status, "Encoding Aborted By User");
    EXPECT_EQ(view.launches.size(), 1u);
}

// Runs with several encoders at once; the stand-in encoder logs its start and
// its normal end.
class ParallelRunTest : public BatchRunTest {
public:
    // The events log exists only for these tests. TearDown unsets the variable so later fixtures
    // do not write it.
    void SetUp() override {
        BatchRunTest::SetUp();
        ::setenv("CORVANE_FAKEENC_EVENTS", EventsPath().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("CORVANE_FAKEENC_EVENTS"); }

    std::string EventsPath() const { return root.Child("events.log"); }
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        std::istringstream log(fs::exists(EventsPath()) ? test::ReadFile(EventsPath()) : "");
        for (std::string line; std::getline(log, line);) {
            events.push_back(line);
        }
        return events;
    }
    // The most encoders that ran at once, by the log.
    int MostAtOnce() const {
        // Each "start " line adds one and every other line, an end, subtracts one. For example,
        // start a, start b, end b, start c gives 1, 2, 1, 2, so the result is 2.
        int running = 0;
        int most = 0;
        for (const std::string& event : Events()) {
            running += event.rfind("start ", 0) == 0 ? 1 : -1;
            most = std::max(most, running);
        }
        return most;
    }
    long Position(const std::string& event) const {
        const auto events = Events();
        // Returns the event's index, or the event count when the event is missing.
        return std::find(events.begin(), events.end(), event) - events.begin();
    }
};

// Each slot is filled again, in list order, as soon as its encoder ends: the
// short files go through one slot while the long one holds the other.
TEST_F(ParallelRunTest, KeepsEverySlotBusyInListOrder) {
    // a.wav holds one slot for 1.5 s, while b.wav to e.wav pass through the other. e.wav must
    // therefore start before a.wav ends, and files start in list order.
    cfg.Parallel = 2;
    AddFile("a.wav", "sleep 1500");
    AddFile("b.wav", "sleep 50");
    AddFile("c.wav", "sleep 50");
    AddFile("d.wav", "sleep 50");
    AddFile("e.wav", "sleep 50");
    run.EncodeBtnClick();

    EXPECT_EQ(MostAtOnce(), 2);
    std::vector<std::string> starts;
    for (const std::string& event : view.events) {
        if (event.rfind("status AAC Encoding ", 0) == 0) {
            starts.push_back(event.substr(20));
        }
    }
    EXPECT_THAT(starts, ElementsAre("a.wav", "b.wav", "c.wav", "d.wav", "e.wav"));
    EXPECT_LT(Position("start e.wav"), Position("end a.wav"));
    EXPECT_EQ(view.status, "Done Encoding");
    EXPECT_EQ(view.title, "Corvane 0.5");
    EXPECT_TRUE(view.messageBoxes.empty());
    for (int position = 0; position < 5; ++position) {
        EXPECT_EQ(view.marks[position].state, EntryState::Done) << position;
    }
    EXPECT_FALSE(view.progressShown);
    // Progress is shown from "0 of 5" up to "5 of 5" and is hidden when the run ends.
    EXPECT_EQ(view.progressTexts.front(), "0 of 5");
    EXPECT_EQ(view.progressTexts.back(), "5 of 5");
    EXPECT_EQ(view.beeps, 1);
    EXPECT_TRUE(view.AllEnabled());
    EXPECT_TRUE(view.encodeVisible);
}

TEST_F(ParallelRunTest, NeverMoreThanTheCountAndTheLastStartedNamed) {
    cfg.Parallel = 3;
    for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav", "7.wav"}) {
        AddFile(name, "sleep 400");
    }
    std::vector<std::string> titles;
    view.onDispatch = [&](int, int) { titles.push_back(view.title); };
    run.EncodeBtnClick();
    EXPECT_EQ(MostAtOnce(), 3);
    // With seven files and three slots, there are 7 starts and 7 ends. The title at the first wait
    // names 3.wav, because all three slots are filled before the first wait and the title follows
    // the last file started.
    EXPECT_EQ(Events().size(), 14u);
    EXPECT_EQ(titles.front(), "Encoding 3.wav");
    EXPECT_THAT(view.events, ::testing::Contains("status AAC Encoding 7.wav"));
}

// Stop ends every running encoder with its process group and starts no more.
TEST_F(ParallelRunTest, StopEndsEveryRunningEncoderAndStartsNoMore) {
    cfg.Parallel = 2;
    AddFile("a.wav", "sleep 20000");
    AddFile("b.wav", "sleep 20000");
    AddFile("c.wav");
    view.onDispatch = [&](int, int slice) {
        // Stop is pressed once both encoders have logged their start. The five-second bound shows
        // they were killed rather than left to sleep 20 s.
        if (Events().size() == 2 && slice >= 0) {
            run.KillEncodeClick();
        }
    };
    const auto began = std::chrono::steady_clock::now();
    run.EncodeBtnClick();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_THAT(Events(), ::testing::UnorderedElementsAre("start a.wav", "start b.wav"));
    EXPECT_EQ(view.ActiveChildren(), 0u);
    EXPECT_EQ(view.status, "Encoding Aborted By User");
    // Killed files are marked failed with "stopped", the unstarted c.wav stays Waiting, and no
    // failure box is shown.
    EXPECT_EQ(view.marks[0], (EntryMark{EntryState::Failed, "stopped"}));
    EXPECT_EQ(view.marks[1], (EntryMark{EntryState::Failed, "stopped"}));
    EXPECT_EQ(view.marks[2].state, EntryState::Waiting);
    EXPECT_TRUE(view.messageBoxes.empty());
    EXPECT_FALSE(cfg.AbortRequested);
}

// An encoder that cannot be started starts no further file; the running ones
// end by themselves before the failure is reported.
TEST_F(ParallelRunTest, AStartFailureLetsTheRunningEncodersEndFirst) {
    cfg.Parallel = 2;
    AddFile("a.wav", "sleep 300");
    AddFile("b.wav", "sleep 400\nexit 4");
    AddFile("c.wav");
    AddFile("d.wav");
    bool removed = false;
    // The encoder is removed once a.wav and b.wav have started, so the launch of c.wav fails.
    view.onDispatch = [&](int, int) {
        if (!removed && Events().size() == 2) {
            fs::remove(EncoderDirPath() + "/aacenc.exe");
            removed = true;
        }
    };
    std::vector<std::string> eventsAtBox;
    view.onMessageBox = [&] { eventsAtBox = Events(); };
    run.EncodeBtnClick();

    EXPECT_THAT(Events(), ::testing::UnorderedElementsAre("start a.wav", "start b.wav", "end a.wav",
                                                          "end b.wav"));
    ASSERT_EQ(view.messageBoxes.size(), 2u);
    EXPECT_EQ(view.messageBoxes[0], "Error - Encoder Not Found");
    // By the time the not-found box is shown, both running encoders have ended. b.wav's failure is
    // reported afterwards, and only started files count in "1 of 2".
    EXPECT_EQ(eventsAtBox.size(), 4u);
    EXPECT_EQ(view.messageBoxes[1], "This file failed to encode:\nb.wav - exit code 4");
    EXPECT_EQ(view.status, "Done Encoding - 1 of 2 files failed");
    EXPECT_EQ(view.marks[2], (EntryMark{EntryState::Failed, "the encoder could not be started"}));
    EXPECT_EQ(view.marks[3].state, EntryState::Waiting);
}

// Failed files carry their reason in their mark, whatever the count.
TEST_F(ParallelRunTest, FailuresAreMarkedWithTheirReason) {
    // The same marks are expected whether files run one at a time or two at once. Marks are
    // cleared between passes so stale marks cannot pass.
    for (const int parallel : {1, 2}) {
        SCOPED_TRACE(parallel);
        cfg.Parallel = parallel;
        view.list.clear();
        view.marks.clear();
        AddFile("fine.wav");
        AddFile("three.wav", "exit 3");
        AddFile("none.wav", "nooutput");
        AddFile("empty.wav", "emptyoutput");
        run.EncodeBtnClick();
        EXPECT_EQ(view.marks[0], (EntryMark{EntryState::Done, ""}));
        EXPECT_EQ(view.marks[1], (EntryMark{EntryState::Failed, "exit code 3"}));
        EXPECT_EQ(view.marks[2], (EntryMark{EntryState::Failed, "exit code 0, no output file"}));
        EXPECT_EQ(view.marks[3], (EntryMark{EntryState::Failed, "exit code 0, empty output file"}));
        EXPECT_EQ(view.status, "Done Encoding - 3 of 4 files failed");
    }
}

TEST(ToggleControls, FlipsEachControlOfTheLockListInOrder) {
    StubControls stub;
    TAacCfg cfg(stub, stub);
    RecordingView view(cfg);
    // Every control starts enabled except DestList, so a flip leaves only DestList enabled, and a
    // second flip restores the start.
    view.enabled[LockedControl::DestList] = false;
    ToggleControls(view);
    for (LockedControl control : kLockList) {
        EXPECT_EQ(view.enabled[control], control == LockedControl::DestList);
    }
    ToggleControls(view);
    EXPECT_FALSE(view.enabled[LockedControl::DestList]);
    EXPECT_TRUE(view.enabled[LockedControl::EncodeBtn]);
}

TEST(FailedFilesText, ListsTwentyNamesThenHowManyMore) {
    std::vector<FailedFile> failed;
    // 25 failures: the text lists f0 to f19, then "and 5 more". A single failure uses the singular
    // heading, and a Missing output adds ", no output file".
    for (int i = 0; i < 25; ++i) {
        failed.push_back({std::string("f").append(std::to_string(i)).append(".wav"), 1,
                          FailedFile::Output::Written});
    }
    const std::string text = FailedFilesText(failed);
    EXPECT_THAT(text, HasSubstr("f19.wav - exit code 1\nand 5 more"));
    EXPECT_EQ(text.find("f20.wav"), std::string::npos);
    EXPECT_EQ(FailedFilesText({{"x.wav", 2, FailedFile::Output::Missing}}),
              "This file failed to encode:\nx.wav - exit code 2, no output file");
}

}  // namespace
}  // namespace corvane
