// aacenc.exe on Windows: ffmpeg.exe found beside this program or on PATH and
// started with CreateProcessA, no shell. Names are the system code page's
// bytes throughout, so no std::filesystem, which would read them as UTF-8.

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "aacenc.h"
#include "system/cmdline.h"
#include "system/paths.h"
#include "system/win32/errortext.h"

// The arguments reach the program as given: no wildcard expansion by the run-time.
extern "C" int _dowildcard;
int _dowildcard = 0;

namespace corvane::aacenc {
namespace {

constexpr std::size_t kMaxNameLength = 255;

HANDLE stopEvent = nullptr;
volatile LONG stopSignal = 0;

std::string ErrorText(DWORD error) {
    return SystemErrorText(error);
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Where the last component of `path` starts: after the last separator, or
// after the drive of "C:name".
std::size_t LastComponent(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) {
        return cut + 1;
    }
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// The folder part of `path` as it is written, without the trailing separator
// except at a root ("C:\", "\").
std::string FolderOf(const std::string& path) {
    std::size_t end = LastComponent(path);
    const std::size_t start = end;
    while (end > 0 && IsSeparator(path[end - 1])) {
        --end;
    }
    if (end == 0 || (end == 2 && path[1] == ':')) {
        return path.substr(0, start);
    }
    return path.substr(0, end);
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Creates `folder` and the folders above it that are missing; 0 or the error.
DWORD CreateFolders(const std::string& folder) {
    if (folder.empty() || IsFolder(folder)) {
        return ERROR_SUCCESS;
    }
    const std::string parent = FolderOf(folder);
    if (!parent.empty() && parent != folder) {
        if (const DWORD error = CreateFolders(parent)) {
            return error;
        }
    }
    if (::CreateDirectoryA(folder.c_str(), nullptr) || IsFolder(folder)) {
        return ERROR_SUCCESS;
    }
    const DWORD error = ::GetLastError();
    return error == ERROR_SUCCESS ? ERROR_DIRECTORY : error;
}

struct FileId {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return std::nullopt;
    }
    return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

HANDLE OpenShared(const std::string& path, DWORD access) {
    return ::CreateFileA(path.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::optional<std::string> CheckInput(const std::string& source, std::optional<FileId>& id) {
    if (IsFolder(source)) {
        return "input " + Quoted(source) + " is not a regular file";
    }
    const HANDLE file = OpenShared(source, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) {
        return "cannot read input " + Quoted(source) + ": " + ErrorText(::GetLastError());
    }
    std::optional<std::string> error;
    char head[kWavHeadSize] = {};
    DWORD got = 0;
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        error = "input " + Quoted(source) + " is not a regular file";
    } else if (!::ReadFile(file, head, sizeof head, &got, nullptr)) {
        error = "cannot read input " + Quoted(source) + ": " + ErrorText(::GetLastError());
    } else if (!IsWavHead(std::string_view(head, got))) {
        error = "input " + Quoted(source) + " is not a WAV file";
    }
    id = IdOf(file);
    ::CloseHandle(file);
    return error;
}

// Whether process `pid` has not ended; one we may not open counts as running.
bool ProcessRunning(unsigned long pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    }
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

// Temporary files of this output whose encoder ended without removing them:
// Stop ends the encoder's job object. `folder` is empty or ends in a separator.
void RemoveStaleTempFiles(const std::string& folder, const std::string& fileName) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA((folder + "*.partial-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const DWORD self = ::GetCurrentProcessId();
    do {
        const std::optional<unsigned long> owner =
            TempFileOwner(found.cFileName, fileName, kMaxNameLength);
        if (owner && *owner != self && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            !ProcessRunning(*owner)) {
            ::DeleteFileA((folder + found.cFileName).c_str());
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

std::optional<Failure> PrepareOutput(const std::string& output, const std::optional<FileId>& input,
                                     std::string& temp) {
    const std::size_t nameStart = LastComponent(output);
    const std::string fileName = output.substr(nameStart);
    if (fileName.empty() || fileName == "." || fileName == "..") {
        return Failure{kBadOutput, "output " + Quoted(output) + " names a folder"};
    }
    const std::string folder = FolderOf(output);
    if (const DWORD error = CreateFolders(folder)) {
        return Failure{kBadOutput,
                       "cannot create folder " + Quoted(folder) + ": " + ErrorText(error)};
    }
    if (IsFolder(output)) {
        return Failure{kBadOutput, "output " + Quoted(output) + " is a folder"};
    }
    const HANDLE existing = OpenShared(output, FILE_READ_ATTRIBUTES);
    if (existing != INVALID_HANDLE_VALUE) {
        const std::optional<FileId> id = IdOf(existing);
        ::CloseHandle(existing);
        if (input && id == input) {
            return Failure{kBadOutput, "output " + Quoted(output) + " is the input file"};
        }
    }
    RemoveStaleTempFiles(output.substr(0, nameStart), fileName);
    temp = output.substr(0, nameStart) +
           TempFileName(fileName, ::GetCurrentProcessId(), kMaxNameLength);
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 2 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        // Left by an earlier run with the same process id that was ended.
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) {
            ::DeleteFileA(temp.c_str());
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const std::string where = folder.empty() ? std::string(".") : folder;
        return Failure{kBadOutput,
                       "cannot write in folder " + Quoted(where) + ": " + ErrorText(error)};
    }
    ::CloseHandle(file);
    return std::nullopt;
}

// ffmpeg.exe beside this program, else in the first folder of PATH that holds one.
std::optional<std::string> FindFfmpeg() {
    const std::string beside = ExecutableFolder();
    if (!beside.empty()) {
        const std::string candidate =
            beside + (IsSeparator(beside.back()) ? "" : "\\") + "ffmpeg.exe";
        if (IsFile(candidate)) {
            return candidate;
        }
    }
    const DWORD needed = ::GetEnvironmentVariableA("PATH", nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    std::string path(needed, '\0');
    path.resize(::GetEnvironmentVariableA("PATH", path.data(), needed));
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(';', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string folder = path.substr(start, end - start);
        start = end + 1;
        // An entry may be quoted to hold a ';'-free name with blanks.
        std::erase(folder, '"');
        if (folder.empty()) {
            continue;
        }
        const std::string candidate =
            folder + (IsSeparator(folder.back()) ? "" : "\\") + "ffmpeg.exe";
        if (IsFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The command line that gives ffmpeg exactly `args` by the run-time's rules.
std::string CommandLine(const std::string& program, const std::vector<std::string>& args) {
    std::string line = "\"" + program + "\"";
    for (const std::string& arg : args) {
        line += " \"" + EscapeQuoted(arg) + "\"";
    }
    return line;
}

HANDLE Inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                           DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

// ffmpeg shares this program's console and output; its input reads nothing. It
// runs at this program's priority class, which Windows would not give it for
// the classes above normal. The class is set before ffmpeg runs, and not among
// the creation flags, which Wine ignores.
DWORD StartFfmpeg(const std::string& program, const Job& job, const std::string& temp,
                  PROCESS_INFORMATION& process) {
    std::string line = CommandLine(program, FfmpegArguments(job, temp));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherit, OPEN_EXISTING, 0, nullptr);
    startup.hStdOutput = Inheritable(::GetStdHandle(STD_OUTPUT_HANDLE));
    startup.hStdError = Inheritable(::GetStdHandle(STD_ERROR_HANDLE));
    const BOOL started = ::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                          CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
    const DWORD error = started ? ERROR_SUCCESS : ::GetLastError();
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        }
    }
    if (started) {
        ::SetPriorityClass(process.hProcess, ::GetPriorityClass(::GetCurrentProcess()));
        ::ResumeThread(process.hThread);
        ::CloseHandle(process.hThread);
    }
    return error;
}

// Ctrl+C, Ctrl+Break and the console's closing reach ffmpeg as well, since it
// shares the console. The handler only asks the main thread to finish; it
// never returns, because for the closing events Windows would end the process
// as soon as it did, before the temporary file is removed.
BOOL WINAPI OnConsoleControl(DWORD event) {
    int signal = SIGTERM;
    if (event == CTRL_C_EVENT) {
        signal = SIGINT;
    } else if (event == CTRL_BREAK_EVENT) {
        signal = SIGBREAK;
    }
    ::InterlockedCompareExchange(&stopSignal, signal, 0);
    ::SetEvent(stopEvent);
    ::Sleep(INFINITE);
    return TRUE;
}

int PendingStop() {
    return static_cast<int>(::InterlockedCompareExchange(&stopSignal, 0, 0));
}

struct Ending {
    std::optional<DWORD> exitCode;  // none when the wait failed
    int stopSignal = 0;
};

Ending WaitForFfmpeg(HANDLE process) {
    Ending ending;
    const HANDLE handles[] = {process, stopEvent};
    const DWORD woke =
        ::WaitForMultipleObjects(stopEvent != nullptr ? 2 : 1, handles, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0 + 1) {
        ending.stopSignal = PendingStop();
        if (::WaitForSingleObject(process, kStopGraceMilliseconds) != WAIT_OBJECT_0) {
            ::TerminateProcess(process, 1);
            ::WaitForSingleObject(process, INFINITE);
        }
    }
    DWORD code = 0;
    if (::GetExitCodeProcess(process, &code)) {
        ending.exitCode = code;
    }
    return ending;
}

int Encode(const Job& job) {
    std::optional<FileId> input;
    if (auto error = CheckInput(job.source, input)) {
        Report(*error);
        return kBadInput;
    }
    std::string temp;
    if (auto failure = PrepareOutput(job.output, input, temp)) {
        Report(failure->message);
        return failure->code;
    }
    const auto stopped = [&](int sig) {
        ::DeleteFileA(temp.c_str());
        Report(StoppedMessage(sig, job.output));
        return kStoppedBase + sig;
    };
    if (const int sig = PendingStop()) {
        return stopped(sig);
    }
    const std::optional<std::string> ffmpeg = FindFfmpeg();
    if (!ffmpeg) {
        ::DeleteFileA(temp.c_str());
        Report("ffmpeg.exe not found beside aacenc.exe or on PATH");
        return kEncoderMissing;
    }
    PROCESS_INFORMATION process{};
    if (const DWORD error = StartFfmpeg(*ffmpeg, job, temp, process)) {
        ::DeleteFileA(temp.c_str());
        Report("cannot start ffmpeg " + Quoted(*ffmpeg) + ": " + ErrorText(error));
        return kEncoderMissing;
    }
    const Ending ending = WaitForFfmpeg(process.hProcess);
    ::CloseHandle(process.hProcess);
    if (ending.stopSignal != 0) {
        return stopped(ending.stopSignal);
    }
    if (!ending.exitCode || *ending.exitCode != 0) {
        ::DeleteFileA(temp.c_str());
        const std::string how = ending.exitCode
                                    ? "failed with exit status " + std::to_string(*ending.exitCode)
                                    : std::string("ended abnormally");
        Report("ffmpeg " + how + " encoding " + Quoted(job.source));
        return kEncoderFailed;
    }
    if (!::MoveFileExA(temp.c_str(), job.output.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileA(temp.c_str());
        Report("cannot write output " + Quoted(job.output) + ": " + ErrorText(error));
        return kBadOutput;
    }
    return kEncoded;
}

}  // namespace
}  // namespace corvane::aacenc

int main(int argc, char** argv) {
    using namespace corvane::aacenc;
    stopEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Parsed parsed = ParseArguments(args);
    if (!parsed.job) {
        Report(parsed.error);
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    return Encode(*parsed.job);
}
