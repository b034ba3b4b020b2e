#pragma once

#include <chrono>
#include <optional>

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
    virtual void ProcessMessages() = 0;
    virtual bool AbortRequested() const = 0;
};

struct RunOutcome {
    int result = kRunNotStarted;
    std::optional<int> exitCode;  // present when a child was started
};

// Runs one encoder to its end, dispatching the window's messages between
// 100 ms waits and terminating the child once a stop has been requested.
RunOutcome RunEncoderProcess(const EncoderLaunch& launch, EncoderProcesses& processes,
                             RunnerHost& host);

}  // namespace corvane
