/*
 * Keeps the runner's encoder children in a map from ChildId to an owned ChildProcess, with ids
 * counting up from 1 and never reused. Start copies a launch into a ChildStart carrying this
 * object's console factory and fallback folders. Every later call looks the id up, so an unknown
 * or already released id gets the defaults the header names. Release is the only call that removes
 * an entry.
 */
#include "system/posix/posixprocesses.h"

#include <utility>

namespace corvane {

PosixEncoderProcesses::PosixEncoderProcesses(
    ConsoleFactory console, std::optional<std::vector<std::string>> fallbackFolders)
    : console_(std::move(console)), fallbackFolders_(std::move(fallbackFolders)) {}

PosixEncoderProcesses::~PosixEncoderProcesses() = default;

std::optional<ChildId> PosixEncoderProcesses::Start(const EncoderLaunch& launch) {
    ChildStart start;
    start.commandLine = launch.commandLine;
    start.showMode = launch.showMode;
    start.priorityClass = launch.priorityClass;
    start.searchCurrentDirectory = launch.searchCurrentDirectory;
    start.fallbackFolders = fallbackFolders_;
    start.console = console_;
    ChildStartResult started = ChildProcess::Start(start);
    if (!started.child) {
        // A failed start adds no entry and uses no id.
        lastStartError_ = started.error;
        return std::nullopt;
    }
    const ChildId id = nextId_++;
    children_.emplace(id, std::move(started.child));
    return id;
}

ChildProcess* PosixEncoderProcesses::Find(ChildId child) {
    const auto found = children_.find(child);
    return found == children_.end() ? nullptr : found->second.get();
}

bool PosixEncoderProcesses::WaitForEnd(ChildId child, std::chrono::milliseconds timeout) {
    ChildProcess* process = Find(child);
    // A missing child is reported as ended without any wait.
    return process == nullptr || process->WaitForEnd(timeout);
}

EndNotice PosixEncoderProcesses::EndNoticeOf(ChildId child) {
    ChildProcess* process = Find(child);
    return process == nullptr ? kNoEndNotice : process->EndDescriptor();
}

void PosixEncoderProcesses::Terminate(ChildId child) {
    if (ChildProcess* process = Find(child)) {
        process->Terminate();
    }
}

int PosixEncoderProcesses::Release(ChildId child) {
    const auto found = children_.find(child);
    if (found == children_.end()) {
        return -1;
    }
    // Release runs before the erase so the exit code is taken while the object lives; erasing then
    // destroys a child that is already released, so its destructor kills nothing.
    const int exitCode = found->second->Release();
    children_.erase(found);
    return exitCode;
}

std::unique_ptr<EncoderProcesses> MakeEncoderProcesses(ConsoleFactory console) {
    // Only the console is passed; the fallback folders stay unset, so a lookup ends in the
    // executable's folder.
    return std::make_unique<PosixEncoderProcesses>(std::move(console));
}

}  // namespace corvane
