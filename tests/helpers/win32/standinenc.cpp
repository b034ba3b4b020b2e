// A stand-in for aacenc.exe in the Windows end-to-end tests. It appends its
// command line, after its working directory and a "|", to calls.txt beside
// itself, then by the source file's name: one with "long" in it marks
// long-started beside itself and sleeps a minute; one with "broken" ends with
// 3 and writes nothing; any other gets a small output file. The output path is
// the one after -o, else the second argument.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string OwnFolder() {
    char path[MAX_PATH * 4] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

}  // namespace

int main(int argc, char** argv) {
    char cwd[MAX_PATH * 4] = {};
    ::GetCurrentDirectoryA(sizeof cwd, cwd);
    {
        std::ofstream calls(OwnFolder() + "\\calls.txt", std::ios::binary | std::ios::app);
        calls << cwd << "|" << ::GetCommandLineA() << "\n";
    }
    std::string output;
    std::string source = argc > 1 ? argv[1] : "";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0) {
            output = argv[i + 1];
            source = argv[i - 1];
        }
    }
    if (output.empty() && argc > 2) {
        output = argv[2];
    }
    if (source.find("long") != std::string::npos) {
        std::ofstream(OwnFolder() + "\\long-started") << "started";
        ::Sleep(60000);
        return 0;
    }
    if (source.find("broken") != std::string::npos) {
        return 3;
    }
    std::ofstream(output, std::ios::binary) << "AAC";
    return 0;
}
