#include "encoding/runner.h"

namespace corvane {

// The window handles what arrived before the stop flag and the end are looked
// at, so a Stop that reached the window by the time the child ended still
// counts, even for a child that ends within its first slice.
RunOutcome RunEncoderProcess(const EncoderLaunch& launch, EncoderProcesses& processes,
                             RunnerHost& host) {
    const std::optional<ChildId> child = processes.Start(launch);
    if (!child) {
        return {};
    }
    RunOutcome outcome;
    outcome.result = kRunCompleted;
    const EndNotice notice = processes.EndNoticeOf(*child);
    for (;;) {
        host.WaitHandlingMessages(std::span(&notice, 1), kWaitSlice);
        const bool ended = processes.WaitForEnd(*child, std::chrono::milliseconds(0));
        if (host.AbortRequested()) {
            outcome.result = kRunStopped;
            if (!ended) {
                processes.Terminate(*child);
            }
        }
        if (ended) {
            break;
        }
    }
    outcome.exitCode = processes.Release(*child);
    return outcome;
}

}  // namespace corvane
