// A stand-in encoder for the Windows process tests. Its arguments are
// commands, run in order:
//   exit N          sleep MS         pid FILE (its process id)
//   waitfor FILE    (until FILE exists)
//   grandchild FILE (a process of its own that sleeps a minute; its id to FILE)
//   report FILE     (priority class, start-up flags and show mode, how many
//                    processes share its console, working directory, command line)
// With CORVANE_WINCHILD_RECORD set, it instead writes its command line, working
// directory and executable to the file named there and ends with 0, so that
// any encoder's command line can be checked. Files are written whole under a
// temporary name and renamed, so a reader never sees half of one.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void WriteWhole(const std::string& path, const std::string& content) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
    }
    ::MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string CurrentFolder() {
    char folder[MAX_PATH * 4] = {};
    ::GetCurrentDirectoryA(sizeof folder, folder);
    return folder;
}

std::string OwnPath() {
    char path[MAX_PATH * 4] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

std::string Report() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);
    DWORD consoleProcesses[16];
    const DWORD sharing = ::GetConsoleProcessList(consoleProcesses, 16);
    std::ostringstream report;
    report << "priority " << ::GetPriorityClass(::GetCurrentProcess()) << "\n"
           << "flags " << startup.dwFlags << "\n"
           << "show " << startup.wShowWindow << "\n"
           << "console " << sharing << "\n"
           << "cwd " << CurrentFolder() << "\n"
           << "line " << ::GetCommandLineA() << "\n";
    return report.str();
}

DWORD StartGrandchild() {
    std::string line = "\"";
    line += OwnPath();
    line += "\" sleep 60000";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
        return 0;
    }
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return info.dwProcessId;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* record = std::getenv("CORVANE_WINCHILD_RECORD")) {
        std::ostringstream content;
        content << "line " << ::GetCommandLineA() << "\ncwd " << CurrentFolder() << "\nexe "
                << OwnPath() << "\n";
        WriteWhole(record, content.str());
        return 0;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string command = argv[i];
        const std::string argument = argv[i + 1];
        if (command == "exit") {
            return std::atoi(argument.c_str());
        }
        if (command == "sleep") {
            ::Sleep(static_cast<DWORD>(std::atoi(argument.c_str())));
        } else if (command == "pid") {
            WriteWhole(argument, std::to_string(::GetCurrentProcessId()));
        } else if (command == "waitfor") {
            for (int waited = 0; waited < 60000 &&
                                 ::GetFileAttributesA(argument.c_str()) == INVALID_FILE_ATTRIBUTES;
                 waited += 10) {
                ::Sleep(10);
            }
        } else if (command == "grandchild") {
            WriteWhole(argument, std::to_string(StartGrandchild()));
        } else if (command == "report") {
            WriteWhole(argument, Report());
        } else {
            return 2;
        }
    }
    return 0;
}
