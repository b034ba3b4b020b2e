/*
 * Runs one batch encode of the window's encode list and reports how each file ended.
 * EncodeBtnClick guards against a second run and holds the running flag while Run locks the
 * controls, builds the shared launch settings and fills a progress tracker with each source file's
 * size. Run then encodes one file at a time, or hands the list to RunParallel when more than one
 * slot is configured. Both paths send each ended file through CheckFile and MarkEnded, which
 * record failures and update the entry marks and progress. KillEncodeClick and RequestClose only
 * raise the abort flag, which the loops read between steps; ReturnToIdle unlocks the controls and
 * lowers it again.
 */
#include "encoding/batchrun.h"

#include <sys/stat.h>

#include <algorithm>

#include "system/paths.h"

namespace corvane {

namespace {

// Caps how many failed names FailedFilesText lists before it summarises the rest as a count.
constexpr size_t kListedFailures = 20;
// Entry-mark texts for files that never finished, so they are not mistaken for encoder failures
// with an exit code.
constexpr const char* kStoppedReason = "stopped";
constexpr const char* kNotStartedReason = "the encoder could not be started";

// What a failed file's mark and the failed-files box say of it.
std::string FailureReason(const FailedFile& file) {
    // For example, exit code 0 with a missing output gives "exit code 0, no output file", and exit
    // code 2 with a written file gives just "exit code 2".
    std::string reason = "exit code " + std::to_string(file.exitCode);
    if (file.output == FailedFile::Output::Missing) {
        reason += ", no output file";
    } else if (file.output == FailedFile::Output::Empty) {
        reason += ", empty output file";
    }
    return reason;
}

// Yields 0 for a path that cannot be read or is not a regular file, so such a file adds nothing to
// the run's byte totals and never moves the time estimate.
uint64_t FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
               ? static_cast<uint64_t>(info.st_size)
               : 0;
}

// Clears the running flag however the run leaves, so a failure inside a
// handler never leaves the window believing a run is still in progress.
class RunningScope {
public:
    // Sets the flag on entry; the referenced bool must outlive the scope, which holds for the
    // member it is given in EncodeBtnClick.
    explicit RunningScope(bool& running) : running_(running) { running_ = true; }
    ~RunningScope() { running_ = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool& running_;
};

}  // namespace

// Flipping rather than setting means two calls restore the starting states: Run calls it once on
// entry and ReturnToIdle once on every way out.
void ToggleControls(RunView& view) {
    for (LockedControl control : kLockList) {
        view.SetControlEnabled(control, !view.ControlEnabled(control));
    }
}

// For 23 failures the text has the heading, 20 name lines, then "and 3 more"; a single failure
// uses the singular heading.
std::string FailedFilesText(const std::vector<FailedFile>& failed) {
    std::string text =
        failed.size() == 1 ? "This file failed to encode:" : "These files failed to encode:";
    for (size_t i = 0; i < failed.size() && i < kListedFailures; ++i) {
        text += '\n' + failed[i].name + " - " + FailureReason(failed[i]);
    }
    if (failed.size() > kListedFailures) {
        text += "\nand " + std::to_string(failed.size() - kListedFailures) + " more";
    }
    return text;
}

void BatchRun::KillEncodeClick() {
    // Only raises the flag; the start loops stop launching when they next read it, and
    // ReturnToIdle lowers it after the run.
    cfg_.AbortRequested = true;
}

void BatchRun::RequestClose() {
    // While idle the request is ignored and closePending_ stays false.
    if (!running_) {
        return;
    }
    closePending_ = true;
    KillEncodeClick();
}

void BatchRun::EncodeBtnClick() {
    // A click handled while a run waits among window events returns here, so two runs never
    // overlap.
    if (running_) {
        return;
    }
    if (view_.EncodeListCount() == 0) {
        view_.SetStatusText("List is Empty !");
        return;
    }
    // Holds running_ true for the whole of Run and clears it however Run leaves.
    RunningScope scope(running_);
    Run();
}

void BatchRun::ReturnToIdle() {
    ToggleControls(view_);
    view_.HideButton(RunButton::KillEncode);
    view_.ShowButton(RunButton::EncodeBtn);
    // Cleared last so a stop request from this run cannot carry into the next one.
    cfg_.AbortRequested = false;
}

void BatchRun::CheckFile(const CommandLineInputs& inputs, const std::string& name,
                         const RunOutcome& outcome, std::vector<FailedFile>& failed) {
    // An outcome with no exit code counts as exit code 0, so such a file fails only when its
    // output is missing or empty.
    FailedFile file{name, outcome.exitCode.value_or(0), FailedFile::Output::Written};
    // A relative output path names a file below the run's current directory,
    // which is where the encoder resolved it too.
    struct stat info {};
    const std::string output = OutputPath(inputs, name);
    if (::stat(output.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        file.output = FailedFile::Output::Missing;
    } else if (info.st_size == 0) {
        file.output = FailedFile::Output::Empty;
    }
    // A file is recorded only for a non-zero exit code or a missing or empty output; a clean file
    // leaves the list unchanged.
    if (file.exitCode != 0 || file.output != FailedFile::Output::Written) {
        failed.push_back(std::move(file));
    }
}

void BatchRun::MarkEnded(int position, const std::vector<FailedFile>& failed, size_t failedBefore) {
    // CheckFile appends at most one entry, so a longer list than before means this file failed and
    // failed.back() is its record.
    view_.MarkEntry(position, failed.size() > failedBefore
                                  ? EntryMark{EntryState::Failed, FailureReason(failed.back())}
                                  : EntryMark{EntryState::Done, {}});
    // The elapsed time since the run began becomes the progress tracker's latest end time, from
    // which it estimates the time left.
    progress_->FileEnded(static_cast<size_t>(position),
                         std::chrono::steady_clock::now() - runStart_);
    view_.ShowProgress(*progress_);
}

// Each slot is refilled, in list order, as soon as its encoder has ended. A
// stop ends every running encoder and starts none; a start failure starts none
// either, but lets the running ones end by themselves.
bool BatchRun::RunParallel(const CommandLineInputs& inputs, const EncoderLaunch& common, int slots,
                           std::vector<FailedFile>& failed, int& completed) {
    struct Running {
        ChildId child;
        int position;
        std::string name;
    };
    EncoderProcesses& processes = view_.Processes();
    RunnerHost& host = view_.Host();
    std::vector<Running> running;
    std::vector<EndNotice> notices;
    bool startFailed = false;
    // next is the list position of the next file to start; it advances only after a successful
    // start.
    for (int next = 0;;) {
        // New encoders start only while no stop or start failure has happened, a slot is free and
        // list entries remain.
        while (!cfg_.AbortRequested && !startFailed && static_cast<int>(running.size()) < slots &&
               next < view_.EncodeListCount()) {
            const std::string name = view_.EncodeListEntry(next);
            EncoderLaunch launch = common;
            // Dereferencing is sound because Run has already rejected encoders for which
            // EncoderDir, and so BuildCommandLine, has no case.
            launch.commandLine = *BuildCommandLine(inputs, name);
            view_.SetApplicationTitle("Encoding " + name);
            view_.SetStatusText("AAC Encoding " + name);
            const std::optional<ChildId> child = processes.Start(launch);
            if (!child) {
                // The failed entry is not added to running, so the loop ends once the encoders
                // already running have finished.
                view_.MarkEntry(next, {EntryState::Failed, kNotStartedReason});
                startFailed = true;
                break;
            }
            view_.MarkEntry(next, {EntryState::Encoding, {}});
            running.push_back({*child, next, name});
            ++next;
        }
        // Reached with nothing running when the list is exhausted, a stop has ended every encoder,
        // or a start failure has let the rest finish.
        if (running.empty()) {
            return startFailed;
        }
        notices.clear();
        for (const Running& r : running) {
            notices.push_back(processes.EndNoticeOf(r.child));
        }
        // Waits at most kWaitSlice for any end notice while the window keeps handling events, so a
        // Stop click can be seen between waits.
        host.WaitHandlingMessages(notices, kWaitSlice);
        const bool stopping = host.AbortRequested();
        for (size_t i = 0; i < running.size();) {
            const Running& r = running[i];
            // A zero wait only polls; a child still running stays in the list and, during a stop,
            // is asked to terminate on every pass until it has ended.
            if (!processes.WaitForEnd(r.child, std::chrono::milliseconds(0))) {
                if (stopping) {
                    processes.Terminate(r.child);
                }
                ++i;
                continue;
            }
            // Release yields the child's exit code and hands the child back, so each ended child
            // is released exactly once before it is erased.
            const RunOutcome outcome{stopping ? kRunStopped : kRunCompleted,
                                     processes.Release(r.child)};
            if (stopping) {
                // A stopped file is neither counted as completed nor checked for output.
                view_.MarkEntry(r.position, {EntryState::Failed, kStoppedReason});
            } else {
                ++completed;
                const size_t failedBefore = failed.size();
                CheckFile(inputs, r.name, outcome, failed);
                MarkEnded(r.position, failed, failedBefore);
            }
            // i is not advanced after erasing, because the next entry has moved into position i.
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void BatchRun::Run() {
    view_.HideButton(RunButton::EncodeBtn);
    view_.ShowButton(RunButton::KillEncode);
    if (view_.CheckMinimizeChecked()) {
        view_.MinimizeApplication();
    }
    ToggleControls(view_);
    // Kept so the per-file "Encoding ..." titles can be undone when the run ends.
    const std::string savedTitle = view_.ApplicationTitle();

    CommandLineInputs inputs;
    inputs.sourceFolder = view_.FileListDirectory();
    inputs.outputFolder = view_.OutputDirCaption();
    inputs.bitrateText = view_.BitrateText();
    inputs.bitratePosition = view_.BitrateItemIndex();
    inputs.encoder = cfg_.Encoder;
    inputs.separator = kPathSeparator;
    const std::optional<std::string> encoderDir =
        EncoderDir(inputs.encoder, view_.HomeDirCaption(), view_.QuarDirCaption());

    // An unknown encoder choice stops the run before any entry is marked, undoing the minimise and
    // control lock.
    if (!encoderDir) {
        view_.MessageBox("Invalid Encoder Selected");
        if (view_.CheckMinimizeChecked()) {
            view_.RestoreApplication();
        }
        ReturnToIdle();
        return;
    }

    EncoderLaunch common;
    common.showMode = view_.CheckHideEncChecked() ? kShowHidden : kShowDefault;
    common.priorityClass = cfg_.Priority;
    // The launch searches the current directory only when the encoder's folder could be entered;
    // relative output paths are then resolved below that folder.
    common.searchCurrentDirectory = view_.ChangeDirectory(*encoderDir) == 0;

    const int count = view_.EncodeListCount();
    std::vector<uint64_t> sizes;
    // Every size is read and every entry marked Waiting before the first encoder starts, so
    // progress totals cover the whole list.
    for (int position = 0; position < count; ++position) {
        sizes.push_back(FileSize(SourcePath(inputs, view_.EncodeListEntry(position))));
        view_.MarkEntry(position, {EntryState::Waiting, {}});
    }
    progress_.emplace(std::move(sizes));
    runStart_ = std::chrono::steady_clock::now();
    view_.ShowProgress(*progress_);

    int completed = 0;
    std::vector<FailedFile> failed;
    // Parallel 0 or below runs one encoder at a time; values above kMaxParallel are reduced to
    // kMaxParallel.
    const int slots = std::clamp(cfg_.Parallel, 1, kMaxParallel);
    if (slots > 1) {
        const bool startFailed = RunParallel(inputs, common, slots, failed, completed);
        if (cfg_.AbortRequested) {
            view_.SetStatusText("Encoding Aborted By User");
        } else if (startFailed) {
            view_.SetStatusText("Error - Encoder Not Found");
            view_.MessageBox("Error - Encoder Not Found");
        }
    }
    // Runs only with one slot; position advances only after a file has ended, and the loop reads
    // the list count again on every pass.
    for (int position = 0;
         slots == 1 && position < view_.EncodeListCount() && !cfg_.AbortRequested;) {
        const std::string name = view_.EncodeListEntry(position);
        EncoderLaunch launch = common;
        launch.commandLine = *BuildCommandLine(inputs, name);
        view_.SetApplicationTitle("Encoding " + name);
        view_.SetStatusText("AAC Encoding " + name);
        view_.MarkEntry(position, {EntryState::Encoding, {}});

        const RunOutcome outcome = view_.RunEncoder(launch);
        // The stopped file keeps a failed mark with the stopped text and later files keep Waiting.
        if (outcome.result == kRunStopped) {
            view_.MarkEntry(position, {EntryState::Failed, kStoppedReason});
            view_.SetStatusText("Encoding Aborted By User");
            break;
        }
        if (outcome.result == kRunNotStarted) {
            view_.MarkEntry(position, {EntryState::Failed, kNotStartedReason});
            view_.SetStatusText("Error - Encoder Not Found");
            view_.MessageBox("Error - Encoder Not Found");
            break;
        }
        // completed counts every file that ran to its end, failed ones included, so it is the
        // denominator of the status text.
        ++completed;
        const size_t failedBefore = failed.size();
        CheckFile(inputs, name, outcome, failed);
        MarkEnded(position, failed, failedBefore);
        ++position;
    }

    view_.HideProgress();
    progress_.reset();
    view_.SetApplicationTitle(savedTitle);
    if (view_.CheckMinimizeChecked()) {
        view_.RestoreApplication();
    }
    // After a stop the "Aborted" status set earlier is left in place.
    if (!cfg_.AbortRequested) {
        // For example, 2 failures among 7 ended files show "Done Encoding - 2 of 7 files failed".
        view_.SetStatusText(failed.empty()
                                ? std::string("Done Encoding")
                                : "Done Encoding - " + std::to_string(failed.size()) + " of " +
                                      std::to_string(completed) + " files failed");
    }
    if (!failed.empty()) {
        view_.MessageBox(FailedFilesText(failed));
    }
    ReturnToIdle();
    if (view_.CheckBeepChecked()) {
        view_.Beep();
    }
}

}  // namespace corvane
