#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "system/processes.h"

namespace corvane {

// Run result of one file.
inline constexpr int kRunCompleted = 1;
inline constexpr int kRunStopped = 0;
inline constexpr int kRunNotStarted = -1;

inline constexpr std::chrono::milliseconds kWaitSlice{100};

// What the runner needs of the window while it waits.
class RunnerHost {
public:
    virtual ~RunnerHost() = default;
    // Handles the window's events as they arrive until one of `notices` is
    // ready, `timeout` has passed or a handler has set the stop flag (when it
    // was clear as the wait began), then handles what has arrived meanwhile.
    // Uses no processor time while nothing arrives.
    virtual void WaitHandlingMessages(std::span<const EndNotice> notices,
                                      std::chrono::milliseconds timeout) = 0;
    virtual bool AbortRequested() const = 0;
};

struct RunOutcome {
    int result = kRunNotStarted;
    std::optional<int> exitCode;  // present when a child was started
};

// Runs one encoder to its end, handling the window's messages while it waits,
// in slices of at most 100 ms, and terminating the child once a stop has been
// requested: at once, and again after every slice until the child has ended.
RunOutcome RunEncoderProcess(const EncoderLaunch& launch, EncoderProcesses& processes,
                             RunnerHost& host);

}  // namespace corvane
