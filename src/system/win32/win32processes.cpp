/*
 * Runs encoder programs as Windows child processes. Each child sits in a map under an increasing
 * ChildId, with its process, thread and job handles. Start creates the child suspended, puts it
 * into a new job and only then resumes it. WaitForEnd, EndNoticeOf and Terminate work on the
 * stored handles, and Release removes the entry, waits for the process and closes its handles. The
 * destructor terminates and releases any child still in the map.
 */
#include "system/win32/win32processes.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace corvane {

namespace {

// 0 leaves the class to the system; any other value must be exactly one class, because it is OR-ed
// into the creation flags.
bool IsPriorityClass(int32_t value) {
    switch (value) {
        case 0:
        case IDLE_PRIORITY_CLASS:
        case BELOW_NORMAL_PRIORITY_CLASS:
        case NORMAL_PRIORITY_CLASS:
        case ABOVE_NORMAL_PRIORITY_CLASS:
        case HIGH_PRIORITY_CLASS:
        case REALTIME_PRIORITY_CLASS:
            return true;
        default:
            return false;
    }
}

DWORD Milliseconds(std::chrono::milliseconds timeout) {
    // A negative timeout becomes 0 and a long one is capped one below INFINITE, so a finite
    // timeout never waits forever: -5 ms gives 0.
    const auto count = std::max<std::chrono::milliseconds::rep>(0, timeout.count());
    return static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(count, INFINITE - 1));
}

bool HasEnded(HANDLE process) {
    // A zero timeout only polls the process handle.
    return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

}  // namespace

Win32EncoderProcesses::~Win32EncoderProcesses() {
    // Release erases each entry, so taking the first child each time empties the map.
    while (!children_.empty()) {
        const ChildId id = children_.begin()->first;
        Terminate(id);
        Release(id);
    }
}

std::optional<ChildId> Win32EncoderProcesses::Start(const EncoderLaunch& launch) {
    if (!IsPriorityClass(launch.priorityClass)) {
        lastStartError_ = ERROR_INVALID_PARAMETER;
        return std::nullopt;
    }
    // CreateProcessA may write into the command line, so it gets a writable copy ending in a null.
    std::vector<char> line(launch.commandLine.begin(), launch.commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = launch.showMode;
    PROCESS_INFORMATION info{};
    // Suspended until it is in its job, so that no process it starts can
    // escape the job by being quicker.
    const DWORD flags =
        static_cast<DWORD>(launch.priorityClass) | CREATE_NEW_CONSOLE | CREATE_SUSPENDED;
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                          &startup, &info)) {
        lastStartError_ = ::GetLastError();
        return std::nullopt;
    }
    // Wine does not apply a priority class given among the creation flags;
    // setting it again before the child runs does, and changes nothing on Windows.
    if (launch.priorityClass != 0 &&
        ::GetPriorityClass(info.hProcess) != static_cast<DWORD>(launch.priorityClass)) {
        ::SetPriorityClass(info.hProcess, static_cast<DWORD>(launch.priorityClass));
    }
    // Without a job (where Corvane runs in a job that permits none) the child
    // still runs; Stop then ends it alone.
    HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
    // If no job can be made or the child cannot join it, job stays null and the child runs outside
    // any job.
    if (job != nullptr && !::AssignProcessToJobObject(job, info.hProcess)) {
        ::CloseHandle(job);
        job = nullptr;
    }
    // A child that cannot be resumed is killed and waited for before its handles close, so no
    // suspended process is left behind.
    if (::ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
        lastStartError_ = ::GetLastError();
        ::TerminateProcess(info.hProcess, 1);
        ::WaitForSingleObject(info.hProcess, INFINITE);
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
        if (job != nullptr) {
            ::CloseHandle(job);
        }
        return std::nullopt;
    }
    // Ids start at 1 and count up, so within one object none is given twice.
    const ChildId id = nextId_++;
    children_.emplace(id, Child{info.hProcess, info.hThread, job});
    return id;
}

const Win32EncoderProcesses::Child* Win32EncoderProcesses::Find(ChildId child) const {
    const auto found = children_.find(child);
    return found == children_.end() ? nullptr : &found->second;
}

void* Win32EncoderProcesses::ProcessHandle(ChildId child) const {
    const Child* found = Find(child);
    return found == nullptr ? nullptr : found->process;
}

bool Win32EncoderProcesses::WaitForEnd(ChildId child, std::chrono::milliseconds timeout) {
    const Child* found = Find(child);
    // A wait that times out or fails gives false.
    return found == nullptr ||
           ::WaitForSingleObject(found->process, Milliseconds(timeout)) == WAIT_OBJECT_0;
}

void Win32EncoderProcesses::Terminate(ChildId child) {
    const Child* found = Find(child);
    // An ended child is left as it is, so its exit code stays the one it gave.
    if (found == nullptr || HasEnded(found->process)) {
        return;
    }
    ::TerminateProcess(found->process, 1);
    if (found->job != nullptr) {
        ::TerminateJobObject(found->job, 1);
    }
}

int Win32EncoderProcesses::Release(ChildId child) {
    const auto found = children_.find(child);
    if (found == children_.end()) {
        return -1;
    }
    // The entry is copied and erased before the wait; the copy keeps the handles for the steps
    // below.
    const Child released = found->second;
    children_.erase(found);
    ::WaitForSingleObject(released.process, INFINITE);
    DWORD exitCode = 0;
    const bool known = ::GetExitCodeProcess(released.process, &exitCode) != 0;
    ::CloseHandle(released.thread);
    ::CloseHandle(released.process);
    if (released.job != nullptr) {
        ::CloseHandle(released.job);
    }
    // -1 when GetExitCodeProcess fails.
    return known ? static_cast<int>(exitCode) : -1;
}

// Windows gives a shown child a console window of its own.
std::unique_ptr<EncoderProcesses> MakeEncoderProcesses(ConsoleFactory) {
    return std::make_unique<Win32EncoderProcesses>();
}

}  // namespace corvane
