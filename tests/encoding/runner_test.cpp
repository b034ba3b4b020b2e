/*
 * Tests RunEncoderProcess, which starts a child through an EncoderProcesses and then repeats one
 * slice: the RunnerHost waits on the child's end notice, a zero-timeout check for the end follows,
 * and, while the host reports a stop, a terminate. The child is released at the end.
 * ScriptedProcesses fixes the answers so the exact order of calls can be compared with logs.
 * RunnerTest runs real children through PosixEncoderProcesses, logged by LoggedProcesses, and
 * checks at teardown that no child is left active or as a zombie. The last test runs
 * BuildCommandLine output to show the child receives each argument intact.
 */
#include "encoding/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

#include "encoding/commandline.h"
#include "system/posix/childtesting.h"
#include "system/posix/posixprocesses.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using namespace corvane::test;
namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// The window's side of a run: records each wait, really waits for the notice
// (no event loop here) and may act as a handler would during the wait.
class RecordingHost : public RunnerHost {
public:
    // Only a reference is kept, so the log must outlive the host.
    explicit RecordingHost(Log& log) : log_(log) {}

    // Each wait is expected to watch exactly one notice for a 100 ms slice. The call blocks for
    // real only when realWait is set, and runs onWait afterwards, so a test can act like a handler
    // that sets the stop during this wait.
    void WaitHandlingMessages(std::span<const EndNotice> watched,
                              std::chrono::milliseconds timeout) override {
        log_.push_back("wait");
        EXPECT_EQ(watched.size(), 1u);
        // An empty span would make front() undefined, so kNoEndNotice is recorded and the wait
        // continues.
        const EndNotice notice = watched.empty() ? kNoEndNotice : watched.front();
        notices.push_back(notice);
        EXPECT_EQ(timeout, 100ms);
        ++waits;
        // The scripted notice has no real child behind it, so the scripted test turns this off.
        if (realWait) {
            WaitReadable(notice, timeout);
        }
        if (onWait) {
            onWait(*this);
        }
    }
    bool AbortRequested() const override { return abort; }

    bool abort = false;
    bool realWait = true;
    // Incremented before onWait runs, so the handler sees 1 in the first wait, and a wait number
    // of 0 never matches.
    int waits = 0;
    std::vector<EndNotice> notices;
    std::function<void(RecordingHost&)> onWait;

private:
    Log& log_;
};

// Logs every call and answers the checks for the child's end from a script; a
// start fails when `startable` is false.
class ScriptedProcesses : public EncoderProcesses {
public:
    // Every recorded wait must have watched this value, which shows the runner passes on what
    // EndNoticeOf returns.
    static constexpr EndNotice kNotice = 7;

    // Each check consumes one scripted answer from the front, so the script's length fixes the
    // number of slices.
    ScriptedProcesses(Log& log, std::deque<bool> ends) : log_(log), ends_(std::move(ends)) {}

    std::optional<ChildId> Start(const EncoderLaunch&) override {
        log_.push_back("start");
        return startable ? std::optional<ChildId>(42) : std::nullopt;
    }
    // A zero timeout means the runner only polls here and does its blocking in the host's wait. A
    // check beyond the script fails the test and answers true, so the run still ends.
    bool WaitForEnd(ChildId child, std::chrono::milliseconds timeout) override {
        log_.push_back("check");
        EXPECT_EQ(child, 42U);
        EXPECT_EQ(timeout, 0ms);
        if (ends_.empty()) {
            ADD_FAILURE() << "a check beyond the script";
            return true;
        }
        const bool ended = ends_.front();
        ends_.pop_front();
        return ended;
    }
    EndNotice EndNoticeOf(ChildId child) override {
        EXPECT_EQ(child, 42U);
        return kNotice;
    }
    void Terminate(ChildId child) override {
        log_.push_back("terminate");
        EXPECT_EQ(child, 42U);
    }
    // Release returns exit code 1 for every scripted child, so the outcome has an exit code
    // exactly when the start succeeded.
    int Release(ChildId child) override {
        log_.push_back("release");
        EXPECT_EQ(child, 42U);
        return 1;
    }

    bool startable = true;

private:
    Log& log_;
    std::deque<bool> ends_;
};

// The real processes, with every call logged.
class LoggedProcesses : public EncoderProcesses {
public:
    // Uses the same log names as ScriptedProcesses. EndNoticeOf is not logged, so real logs
    // compare with scripted ones.
    LoggedProcesses(Log& log, PosixEncoderProcesses& real) : log_(log), real_(real) {}

    std::optional<ChildId> Start(const EncoderLaunch& launch) override {
        log_.push_back("start");
        return real_.Start(launch);
    }
    bool WaitForEnd(ChildId child, std::chrono::milliseconds timeout) override {
        log_.push_back("check");
        return real_.WaitForEnd(child, timeout);
    }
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
    PosixEncoderProcesses& real_;
};

// Every wait is the window's: it handles events while it waits for the child's
// end notice, and the stop test and the end test follow it.
TEST(RunEncoderProcess, WaitsThroughTheWindowWithTheStopTestAfterEachWait) {
    // Result -1 follows a failed start, 1 a child that ended by itself, and 0 a stop. A stop set
    // in the wait whose check already sees the end gives 0 without any terminate. A stop that is
    // set and not yet answered by an end is followed by a terminate after every false check.
    const struct {
        const char* name;
        bool startable;
        bool abortBefore;  // set before the run
        int abortInWait;   // set by a handler in this wait (1-based), 0 never
        std::deque<bool> ends;
        int result;
        Log log;
    } cases[] = {
        {"start fails: no wait", false, false, 0, {}, -1, {"start"}},
        {"ends in the first slice",
         true,
         false,
         0,
         {true},
         1,
         {"start", "wait", "check", "release"}},
        {"ends after three slices",
         true,
         false,
         0,
         {false, false, true},
         1,
         {"start", "wait", "check", "wait", "check", "wait", "check", "release"}},
        {"stop handled in the wait in which the child ends",
         true,
         false,
         1,
         {true},
         0,
         {"start", "wait", "check", "release"}},
        {"a stop already set is seen after the first wait",
         true,
         true,
         0,
         {false, true},
         0,
         {"start", "wait", "check", "terminate", "wait", "check", "release"}},
        {"termination repeated after every slice until the end",
         true,
         false,
         2,
         {false, false, false, false, true},
         0,
         {"start", "wait", "check", "wait", "check", "terminate", "wait", "check", "terminate",
          "wait", "check", "terminate", "wait", "check", "release"}},
    };
    for (const auto& c : cases) {
        Log log;
        ScriptedProcesses processes(log, c.ends);
        processes.startable = c.startable;
        RecordingHost host(log);
        // The scripted notice is not waited on, so these cases run without delay.
        host.realWait = false;
        host.abort = c.abortBefore;
        // The lambda captures the case by reference, and the case outlives the run.
        host.onWait = [&c](RecordingHost& self) {
            if (self.waits == c.abortInWait) {
                self.abort = true;
            }
        };
        const RunOutcome outcome = RunEncoderProcess(EncoderLaunch{}, processes, host);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.exitCode.has_value(), c.startable) << c.name;
        EXPECT_EQ(log, c.log) << c.name;
        for (EndNotice notice : host.notices) {
            EXPECT_EQ(notice, ScriptedProcesses::kNotice) << c.name;
        }
    }
}

class RunnerTest : public testing::Test {
protected:
    // A child left running or unreaped by any test fails it here.
    void TearDown() override {
        EXPECT_EQ(real_.ActiveChildren(), 0U);
        EXPECT_EQ(ZombieChildren(), std::vector<pid_t>{});
    }

    // Runs through logged_, so real calls appear in log_ in the same names as in the scripted
    // test.
    RunOutcome Run(const std::string& line, RecordingHost& host, uint16_t showMode = kShowHidden) {
        EncoderLaunch launch;
        launch.commandLine = line;
        launch.showMode = showMode;
        return RunEncoderProcess(launch, logged_, host);
    }

    TempDir dir_;
    std::shared_ptr<ConsoleRecord> console_ = std::make_shared<ConsoleRecord>();
    // CollectingFactory sends a shown child's console output into console_ for inspection.
    PosixEncoderProcesses real_{CollectingFactory(console_), std::vector<std::string>{}};
    Log log_;
    // Declared after log_ and real_, so both are constructed before the wrapper that holds
    // references to them.
    LoggedProcesses logged_{log_, real_};
};

// A missing program fails at start, with ENOENT kept as the last start error, and the run never
// reaches a wait.
TEST_F(RunnerTest, AProgramThatCannotBeFoundGivesMinusOneAtOnce) {
    RecordingHost host(log_);
    const RunOutcome outcome = Run("corvane-no-such-encoder.exe -r 128000", host);
    EXPECT_EQ(outcome.result, kRunNotStarted);
    EXPECT_FALSE(outcome.exitCode);
    EXPECT_EQ(log_, Log{"start"});
    EXPECT_EQ(real_.LastStartError(), ENOENT);
}

// Small system programs, so that the end surely falls into the first slice
// even in a sanitizer build.
TEST_F(RunnerTest, AChildThatEndsByItselfGivesOneWhateverItsExitCode) {
    const struct {
        const char* line;
        int exitCode;
    } cases[] = {{"true", 0}, {"false", 1}, {"sh -c \"exit 255\"", 255}};
    // The fixture's log is shared across cases, so each case clears it.
    for (const auto& c : cases) {
        log_.clear();
        RecordingHost host(log_);
        const RunOutcome outcome = Run(c.line, host);
        EXPECT_EQ(outcome.result, kRunCompleted) << c.line;
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.line;
        // Even a child that ends within its first 100 ms is waited for through
        // the window's wait, on the child's end notice, so that the window
        // handles its events during a run of short files too.
        EXPECT_EQ(log_, (Log{"start", "wait", "check", "release"})) << c.line;
        ASSERT_EQ(host.notices.size(), 1U);
        // A real end notice must be a non-negative value, unlike kNoEndNotice.
        EXPECT_GE(host.notices[0], 0) << c.line;
    }
}

// A child sleeping 350 ms outlasts at least three 100 ms slices, so four or more waits are
// expected, each followed by exactly one check.
TEST_F(RunnerTest, AChildRunningLongerThanASliceIsWaitedForInSlices) {
    RecordingHost host(log_);
    const RunOutcome outcome = Run(HelperLine({"sleep", "350", "exit", "5"}), host);
    EXPECT_EQ(outcome.result, kRunCompleted);
    EXPECT_EQ(outcome.exitCode, 5);
    EXPECT_GE(host.waits, 4);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "check"), host.waits);
}

// The second pass runs a child that ignores the termination request, and it must still be gone
// within the next slice. The pid file is removed first so a file from the first pass cannot
// trigger the stop early.
TEST_F(RunnerTest, AStopDuringTheRunEndsTheChildWithinTheNextSlice) {
    for (const std::vector<std::string>& prefix :
         {std::vector<std::string>{}, std::vector<std::string>{"ignore-term"}}) {
        log_.clear();
        const std::string pidFile = dir_.Child("pid");
        fs::remove(pidFile);
        std::vector<std::string> args = prefix;
        args.insert(args.end(), {"pid", pidFile, "sleep", "30000"});
        RecordingHost host(log_);
        // Stop once the child is surely running its commands.
        host.onWait = [&pidFile](RecordingHost& self) { self.abort = fs::exists(pidFile); };
        const RunOutcome outcome = Run(HelperLine(args), host);
        EXPECT_EQ(outcome.result, kRunStopped);
        EXPECT_EQ(outcome.exitCode, 1);
        // One termination, and the very next wait saw the end.
        ASSERT_GE(log_.size(), 7U);
        // The stop is seen after a check that found no end. One terminate follows, and the next
        // wait and check already see the end before the release.
        EXPECT_EQ(Log(log_.end() - 5, log_.end()),
                  (Log{"check", "terminate", "wait", "check", "release"}));
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "terminate"), 1);
        // The child's own pid, read from its file, must no longer name a process.
        EXPECT_TRUE(ProcessGone(static_cast<pid_t>(std::stol(ReadFile(pidFile)))));
    }
}

// The child writes 20000 lines of 15 bytes while the runner waits, so all 300000 bytes must arrive
// without stalling it. The console is opened once with the command line and closed again
// afterwards.
TEST_F(RunnerTest, AShownChildsOutputReachesItsConsoleAndNeverBlocksIt) {
    RecordingHost host(log_);
    const std::string line = HelperLine({"sleep", "150", "print", "a console line\n", "20000"});
    const RunOutcome outcome = Run(line, host, kShowDefault);
    EXPECT_EQ(outcome.result, kRunCompleted);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(console_->opened, Log{line});
    EXPECT_EQ(console_->open, 0);
    EXPECT_EQ(console_->received.size(), 20000U * 15U);
    EXPECT_EQ(console_->received.substr(0, 30), "a console line\na console line\n");
}

// The command line that BuildCommandLine makes for file names full of what a
// shell or the splitting would read specially arrives at the encoder intact.
TEST_F(RunnerTest, TheEncoderGetsEveryNameByteForByteInTheEncoderFolder) {
    const std::string encoderFolder = dir_.Child("encoder");
    // The folder name holds shell substitutions and quotes, which must reach the child literally.
    const std::string sourceFolder = dir_.Child("wav $(id) `id` \"q\"");
    fs::create_directories(encoderFolder);
    InstallHelper("testchild", encoderFolder, std::string(kEncoderProgram));
    ScopedCurrentDirectory keep;
    // ScopedCurrentDirectory restores the working directory afterwards, and the helper is then
    // found as aacenc.exe in the current directory.
    fs::current_path(encoderFolder);
    const std::string record = dir_.Child("record");
    // The variable points the helper at the record file where it writes its path, directory and
    // arguments.
    ScopedEnvironment recording(kRecordVariable, record);

    CommandLineInputs inputs;
    inputs.bitrateText = "128000 ";
    inputs.bitratePosition = 0;
    inputs.sourceFolder = sourceFolder;
    inputs.outputFolder = dir_.Child("out\\");
    for (int32_t encoder : {0, 1}) {
        inputs.encoder = encoder;
        for (const std::string name :
             {"two  words.wav", "say \"hi\".wav", "trail\\", "\xff\xfe\x80.wav", "a;b|c&$HOME*.wav",
              "tab\tnew\nline.WAV"}) {
            // Removing the record first keeps a record from an earlier name from passing for this
            // one.
            fs::remove(record);
            const std::optional<std::string> line = BuildCommandLine(inputs, name);
            ASSERT_TRUE(line);
            RecordingHost host(log_);
            EncoderLaunch launch;
            launch.commandLine = *line;
            // The encoder is resolved in the current directory, which the exe and cwd checks below
            // confirm.
            launch.searchCurrentDirectory = true;
            // Goes to real_ directly, so the fixture's process log is not used here.
            const RunOutcome outcome = RunEncoderProcess(launch, real_, host);
            ASSERT_EQ(outcome.result, kRunCompleted) << *line;
            const std::optional<ChildRecord> ran = ReadRecord(record);
            ASSERT_TRUE(ran) << *line;
            EXPECT_EQ(ran->exe, fs::canonical(encoderFolder + "/aacenc.exe").string());
            EXPECT_EQ(ran->cwd, fs::canonical(encoderFolder).string());
            const std::vector<std::string> args = ran->args;
            ASSERT_GE(args.size(), 3U) << *line;
            EXPECT_EQ(args[0], kEncoderProgram);
            EXPECT_NE(std::find(args.begin(), args.end(), SourcePath(inputs, name)), args.end())
                << *line;
            EXPECT_NE(std::find(args.begin(), args.end(), OutputPath(inputs, name)), args.end())
                << *line;
            // The child's argument vector must equal SplitCommandLine's result exactly, so
            // building and splitting agree with what the process really receives.
            EXPECT_EQ(SplitCommandLine(*line), args) << *line;
        }
    }
}

}  // namespace
}  // namespace corvane
