/*
 * Runs real child processes through Win32EncoderProcesses and RunEncoderProcess to check how a run
 * starts, waits, stops and ends. The child is a helper program launched through WinChildLine,
 * whose arguments make it exit with a code, write its pid or a report, wait for a file, sleep or
 * start a grandchild. RecordingHost stands in for the window's wait, and LoggedProcesses wraps the
 * real process set, so calls land in one shared Log whose order the tests check. After each test,
 * the fixture checks that no child is still registered.
 */
#include "system/win32/win32processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

#include "encoding/commandline.h"
#include "encoding/runner.h"
#include "support/testplatform.h"
#include "system/win32/wintesting.h"

namespace corvane {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WaitForFile;
using test::WinChildLine;
using Log = std::vector<std::string>;

// The window's side of a run: waits for the children's handles as the window
// does, records each dispatch after the wait and may act in it.
class RecordingHost : public RunnerHost {
public:
    explicit RecordingHost(Log& log) : log_(log) {}

    // Waits until any child's end notice signals or the timeout passes, and simply sleeps the
    // timeout when there are no notices. Only after the wait does it log "dispatch" and run
    // onDispatch, so a stop set there is seen on the next check of AbortRequested.
    void WaitHandlingMessages(std::span<const EndNotice> notices,
                              std::chrono::milliseconds timeout) override {
        std::vector<HANDLE> handles(notices.begin(), notices.end());
        if (handles.empty()) {
            ::Sleep(static_cast<DWORD>(timeout.count()));
        } else {
            ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                                     static_cast<DWORD>(timeout.count()));
        }
        log_.push_back("dispatch");
        if (onDispatch) {
            onDispatch(*this);
        }
    }
    bool AbortRequested() const override { return abort; }

    bool abort = false;
    // Called with the host after every dispatch; tests use it to set abort.
    std::function<void(RecordingHost&)> onDispatch;

private:
    Log& log_;
};

// The real processes, with every call logged.
class LoggedProcesses : public EncoderProcesses {
public:
    // Keeps references, so log and real must outlive this object.
    LoggedProcesses(Log& log, EncoderProcesses& real) : log_(log), real_(real) {}

    std::optional<ChildId> Start(const EncoderLaunch& launch) override {
        log_.push_back("start");
        return real_.Start(launch);
    }
    bool WaitForEnd(ChildId child, std::chrono::milliseconds timeout) override {
        log_.push_back("wait");
        return real_.WaitForEnd(child, timeout);
    }
    // Left unlogged, so the log shows only calls that start, wait on, end or release a child.
    EndNotice EndNoticeOf(ChildId child) override { return real_.EndNoticeOf(child); }
    void Terminate(ChildId child) override {
        log_.push_back("terminate");
        real_.Terminate(child);
    }
    int Release(ChildId child) override {
        log_.push_back("release");
        return real_.Release(child);
    }

private:
    Log& log_;
    EncoderProcesses& real_;
};

// The text after "key " on a line of a report file.
std::string Field(const std::string& report, const std::string& key) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        // The key must be followed by a space, so "show" does not match a line starting "shown",
        // and a line holding only the key is skipped. For example, "cwd C:\\x" with key "cwd"
        // gives "C:\\x".
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
            line[key.size()] == ' ') {
            return line.substr(key.size() + 1);
        }
    }
    // No report line can produce this text, so a missing field fails the comparison and names the
    // key.
    return "(no " + key + ")";
}

class ProcessesTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(real_.ActiveChildren(), 0U); }

    // Goes through logged_, so every process call lands in log_.
    RunOutcome Run(const std::string& line, RecordingHost& host) {
        EncoderLaunch launch;
        launch.commandLine = line;
        return RunEncoderProcess(launch, logged_, host);
    }

    // Runs the helper with "report FILE" and returns the report.
    std::string RunReport(int32_t priorityClass, uint16_t showMode) {
        // The old report is deleted first so a file from an earlier run cannot pass for this one.
        const std::string report = dir_.Child("report");
        ::DeleteFileA(report.c_str());
        EncoderLaunch launch;
        launch.commandLine = WinChildLine({"report", report});
        launch.priorityClass = priorityClass;
        launch.showMode = showMode;
        RecordingHost host(log_);
        // Uses real_ directly, so only the host's dispatches reach log_.
        const RunOutcome outcome = RunEncoderProcess(launch, real_, host);
        EXPECT_EQ(outcome.result, kRunCompleted);
        return ReadFile(report);
    }

    TempDir dir_;
    Win32EncoderProcesses real_;
    Log log_;
    // Declared after log_ and real_, which it refers to, so both are built before it and destroyed
    // after it.
    LoggedProcesses logged_{log_, real_};
};

// A failed start gives kRunNotStarted, no exit code, and a log holding just the start, with no
// wait or release. LastStartError keeps the system's error from that start.
TEST_F(ProcessesTest, AProgramThatCannotBeFoundGivesMinusOneAtOnce) {
    RecordingHost host(log_);
    const RunOutcome outcome = Run("corvane-no-such-encoder.exe -r 128000", host);
    EXPECT_EQ(outcome.result, kRunNotStarted);
    EXPECT_FALSE(outcome.exitCode);
    EXPECT_EQ(log_, Log{"start"});
    EXPECT_EQ(real_.LastStartError(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProcessesTest, AChildThatEndsByItselfGivesOneWhateverItsExitCode) {
    for (int exitCode : {0, 1, 3, 255}) {
        // Cleared each round so the counts cover one run only.
        log_.clear();
        RecordingHost host(log_);
        // Any exit code, 0 included, completes the run and is passed through unchanged. No
        // terminate is asked for, and release is the last call.
        const RunOutcome outcome = Run(WinChildLine({"exit", std::to_string(exitCode)}), host);
        EXPECT_EQ(outcome.result, kRunCompleted) << exitCode;
        EXPECT_EQ(outcome.exitCode, exitCode);
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "terminate"), 0);
        EXPECT_EQ(log_.back(), "release");
    }
}

// Stop ends the encoder with exit code 1 within the next slice, and the
// process it started with it.
TEST_F(ProcessesTest, AStopEndsTheChildAndWhatItStarted) {
    const std::string pidFile = dir_.Child("pid");
    const std::string grandchildFile = dir_.Child("grandchild");
    RecordingHost host(log_);
    // Abort is raised only once the child has written its pid file, so the stop lands while it
    // sleeps; without the stop, the run would last 30 seconds.
    host.onDispatch = [&pidFile](RecordingHost& self) { self.abort = test::FileExists(pidFile); };
    const RunOutcome outcome =
        Run(WinChildLine({"grandchild", grandchildFile, "pid", pidFile, "sleep", "30000"}), host);
    EXPECT_EQ(outcome.result, kRunStopped);
    EXPECT_EQ(outcome.exitCode, 1);
    // Checked before the last three entries are sliced off, so the iterator arithmetic stays
    // inside the log.
    ASSERT_GE(log_.size(), 6U);
    // The stop is seen after a dispatch; the termination is asked for at once
    // and after every slice until the child has ended.
    EXPECT_EQ(Log(log_.end() - 3, log_.end()), (Log{"dispatch", "wait", "release"}));
    EXPECT_GE(std::count(log_.begin(), log_.end(), "terminate"), 1);
    // The grandchild's pid comes from the file it wrote. ProcessEnds shows that stopping the child
    // ended it too.
    const DWORD grandchild = static_cast<DWORD>(std::stoul(ReadFile(grandchildFile)));
    ASSERT_NE(grandchild, 0U);
    EXPECT_TRUE(test::ProcessEnds(grandchild));
}

// Each accepted class shows up unchanged as the child's reported priority. 0 means no class was
// requested, and the child then runs at NORMAL_PRIORITY_CLASS.
TEST_F(ProcessesTest, EachPriorityClassReachesTheChild) {
    const struct {
        int32_t requested;
        DWORD seen;
    } cases[] = {
        {IDLE_PRIORITY_CLASS, IDLE_PRIORITY_CLASS},
        {BELOW_NORMAL_PRIORITY_CLASS, BELOW_NORMAL_PRIORITY_CLASS},
        {NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS},
        {0, NORMAL_PRIORITY_CLASS},
        {ABOVE_NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS},
        {HIGH_PRIORITY_CLASS, HIGH_PRIORITY_CLASS},
        {REALTIME_PRIORITY_CLASS, REALTIME_PRIORITY_CLASS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Field(RunReport(c.requested, kShowHidden), "priority"), std::to_string(c.seen))
            << c.requested;
    }
    // Other creation flags are not a priority's to set: nothing starts.
    for (int32_t value : {1, 5, 48, 0x8000000}) {
        // A value that is not one of the classes above makes Start return nothing with
        // ERROR_INVALID_PARAMETER, and no child is left for TearDown to find.
        EncoderLaunch launch;
        launch.commandLine = WinChildLine({"exit", "0"});
        launch.priorityClass = value;
        EXPECT_FALSE(real_.Start(launch)) << value;
        EXPECT_EQ(real_.LastStartError(), static_cast<unsigned long>(ERROR_INVALID_PARAMETER));
    }
}

TEST_F(ProcessesTest, TheChildHasAConsoleOfItsOwnShownOrHidden) {
    for (uint16_t showMode : {kShowHidden, kShowDefault}) {
        const std::string report = RunReport(NORMAL_PRIORITY_CLASS, showMode);
        // The start flags are exactly STARTF_USESHOWWINDOW in both modes, so hidden and default
        // differ only in the show value.
        EXPECT_EQ(Field(report, "flags"), std::to_string(STARTF_USESHOWWINDOW)) << showMode;
        EXPECT_EQ(Field(report, "show"), std::to_string(showMode));
        EXPECT_EQ(Field(report, "console"), "1") << showMode;
    }
}

// Each child writes its pid file, then waits for the go file before exiting with 10 plus its
// index. Waiting for all pid files ensures all three run before child 1 is terminated. That ends
// child 1 alone, while a zero timeout on the others returns false at once. Release gives each
// child's exit code in any order, 1 for the terminated one and -1 for an id already released.
TEST_F(ProcessesTest, SeveralChildrenRunAtOnceAndEndOneByOne) {
    const std::string go = dir_.Child("go");
    std::vector<ChildId> children;
    for (int i = 0; i < 3; ++i) {
        EncoderLaunch launch;
        launch.commandLine = WinChildLine({"pid", dir_.Child("pid" + std::to_string(i)), "waitfor",
                                           go, "exit", std::to_string(10 + i)});
        const std::optional<ChildId> child = real_.Start(launch);
        ASSERT_TRUE(child);
        children.push_back(*child);
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WaitForFile(dir_.Child("pid" + std::to_string(i)))) << i;
    }
    real_.Terminate(children[1]);
    EXPECT_TRUE(real_.WaitForEnd(children[1], std::chrono::milliseconds(5000)));
    EXPECT_FALSE(real_.WaitForEnd(children[0], std::chrono::milliseconds(0)));
    EXPECT_FALSE(real_.WaitForEnd(children[2], std::chrono::milliseconds(0)));
    test::WriteFile(go, "");
    EXPECT_EQ(real_.Release(children[2]), 12);
    EXPECT_EQ(real_.Release(children[1]), 1);
    EXPECT_EQ(real_.Release(children[0]), 10);
    EXPECT_EQ(real_.Release(children[0]), -1);
}

// Windows' own search finds "aacenc.exe" in the encoder folder, unless one
// stands beside the program, and the encoder gets the command line character
// for character.
TEST_F(ProcessesTest, TheEncoderInTheCurrentFolderGetsTheWorkedExampleLines) {
    const std::string encoderFolder = dir_.Child("Encoder Folder");
    ASSERT_TRUE(::CreateDirectoryA(encoderFolder.c_str(), nullptr));
    ASSERT_TRUE(
        ::CopyFileA(test::WinChildPath().c_str(), (encoderFolder + "\\aacenc.exe").c_str(), FALSE));
    test::ScopedCurrentDirectory keep;
    ASSERT_EQ(ChangeDirectory(encoderFolder), 0);
    const std::string record = dir_.Child("record");
    // The helper writes its command line, current folder and executable path to this file.
    test::SetTestEnvironment("CORVANE_WINCHILD_RECORD", record);

    CommandLineInputs inputs;
    inputs.bitrateText = "128000 ";
    inputs.bitratePosition = 8;
    inputs.sourceFolder = "E:\\Music\\Wav";
    inputs.outputFolder = "F:\\Aac";
    inputs.separator = kPathSeparator;
    // The two spaces after ".wav" in the first line are part of the expected text, compared
    // character for character.
    const std::string lines[] = {
        "aacenc.exe -m tf -eb .aac -r 128000 -c -aac_raw -vr -eo .wav  "
        "\"E:\\Music\\Wav\\track01.wav\" -o \"F:\\Aac\\track01.aac\"",
        "aacenc.exe \"E:\\Music\\Wav\\track01.wav\" \"F:\\Aac\\track01.aac\" 128",
    };
    for (int32_t encoder : {0, 1}) {
        inputs.encoder = encoder;
        const std::optional<std::string> line = BuildCommandLine(inputs, "track01.wav");
        // The encoder number indexes the expected line: 0 picks the first line, 1 the second.
        ASSERT_EQ(line, lines[encoder]);
        ::DeleteFileA(record.c_str());
        RecordingHost host(log_);
        EncoderLaunch launch;
        launch.commandLine = *line;
        // Lets the unqualified "aacenc.exe" be found in the current folder, which is
        // encoderFolder.
        launch.searchCurrentDirectory = true;
        EXPECT_EQ(RunEncoderProcess(launch, real_, host).result, kRunCompleted);
        const std::string ran = ReadFile(record);
        EXPECT_EQ(Field(ran, "line"), *line);
        EXPECT_EQ(Field(ran, "cwd"), encoderFolder);
        EXPECT_EQ(Field(ran, "exe"), encoderFolder + "\\aacenc.exe");
    }

    // Windows looks beside Corvane's own executable before the current folder.
    const std::string besideUs = ExecutableFolder() + "\\aacenc.exe";
    // A copy beside the test executable is found before the one in the current folder, even though
    // this launch does not set searchCurrentDirectory.
    ASSERT_TRUE(::CopyFileA(test::WinChildPath().c_str(), besideUs.c_str(), FALSE));
    ::DeleteFileA(record.c_str());
    RecordingHost host(log_);
    EncoderLaunch launch;
    launch.commandLine = lines[1];
    // The copy is deleted right after the run, before any check, so a failing expectation does not
    // leave it beside the executable.
    const RunOutcome outcome = RunEncoderProcess(launch, real_, host);
    ::DeleteFileA(besideUs.c_str());
    EXPECT_EQ(outcome.result, kRunCompleted);
    EXPECT_EQ(Field(ReadFile(record), "exe"), besideUs);
    // Cleared so children in later tests do not write a record.
    test::SetTestEnvironment("CORVANE_WINCHILD_RECORD", "");
}

}  // namespace
}  // namespace corvane
