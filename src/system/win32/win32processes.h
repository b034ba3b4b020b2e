#pragma once

#include <map>
#include <optional>

#include "system/processes.h"

namespace corvane {

// The runner's process operations over CreateProcessA. Each child starts in a
// console of its own, with the launch's priority class and show mode, found by
// Windows' own search for a program named without a folder (the folder of
// Corvane's executable, the current directory, the system folders, PATH; the
// launch's searchCurrentDirectory plays no part), and
// in a job object of its own, so that terminating it ends the processes it
// started too. Any number of children may run at once.
class Win32EncoderProcesses : public EncoderProcesses {
public:
    Win32EncoderProcesses() = default;
    // Children never released are terminated with their helpers and released.
    ~Win32EncoderProcesses() override;
    Win32EncoderProcesses(const Win32EncoderProcesses&) = delete;
    Win32EncoderProcesses& operator=(const Win32EncoderProcesses&) = delete;

    // A priority class other than 0, 64, 16384, 32, 32768, 128 and 256 starts
    // nothing (ERROR_INVALID_PARAMETER): the other creation flags it would set
    // are not the launch's to choose.
    std::optional<ChildId> Start(const EncoderLaunch& launch) override;
    // An unknown child counts as ended; terminating it does nothing and
    // releasing it gives -1.
    bool WaitForEnd(ChildId child, std::chrono::milliseconds timeout) override;
    // The child's process handle (ProcessHandle).
    EndNotice EndNoticeOf(ChildId child) override { return ProcessHandle(child); }
    // TerminateProcess with exit code 1, and the rest of the child's job with
    // it; nothing once the child has ended.
    void Terminate(ChildId child) override;
    // Waits for the end if need be and gives the exit code (GetExitCodeProcess);
    // closes the thread, process and job handles.
    int Release(ChildId child) override;

    // The system's error code of the last failed start.
    unsigned long LastStartError() const { return lastStartError_; }
    size_t ActiveChildren() const { return children_.size(); }
    // The child's process handle, null for an unknown child; it stays ours.
    void* ProcessHandle(ChildId child) const;

private:
    struct Child {
        void* process = nullptr;
        void* thread = nullptr;
        void* job = nullptr;  // null when the child could not be put in one
    };

    const Child* Find(ChildId child) const;

    std::map<ChildId, Child> children_;
    ChildId nextId_ = 1;
    unsigned long lastStartError_ = 0;
};

}  // namespace corvane
