#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "system/consolesink.h"

namespace corvane {

// Show modes of the encoder's console.
inline constexpr uint16_t kShowHidden = 0;    // SW_HIDE
inline constexpr uint16_t kShowDefault = 10;  // SW_SHOWDEFAULT

struct EncoderLaunch {
    std::string commandLine;
    uint16_t showMode = kShowHidden;
    int32_t priorityClass = 32;
    // The current directory takes part in the program lookup only when the run
    // has entered the encoder folder.
    bool searchCurrentDirectory = false;
};

using ChildId = uint64_t;

// What the platform's wait watches for a child's end: on Windows the child's
// process handle, signalled once it has ended; elsewhere a descriptor that
// turns readable then.
#ifdef _WIN32
using EndNotice = void*;
inline constexpr EndNotice kNoEndNotice = nullptr;
#else
using EndNotice = int;
inline constexpr EndNotice kNoEndNotice = -1;
#endif

// The platform's process operations that the runner needs.
class EncoderProcesses {
public:
    virtual ~EncoderProcesses() = default;
    // Starts the child; nothing when the start failed and nothing was started.
    virtual std::optional<ChildId> Start(const EncoderLaunch& launch) = 0;
    // Waits up to `timeout`; true as soon as the child has ended.
    virtual bool WaitForEnd(ChildId child, std::chrono::milliseconds timeout) = 0;
    // What turns ready when the child ends; kNoEndNotice when there is nothing
    // to watch (the child is then looked at after each wait).
    virtual EndNotice EndNoticeOf(ChildId child) = 0;
    // Ends the child without its cooperation; no effect on a child that has ended.
    virtual void Terminate(ChildId child) = 0;
    // Reaps the child and frees what it held; returns its exit code.
    virtual int Release(ChildId child) = 0;
};

// The platform's child processes; `console` opens the console of a shown child.
std::unique_ptr<EncoderProcesses> MakeEncoderProcesses(ConsoleFactory console);

}  // namespace corvane
