// Stands in for ffmpeg.exe behind the bundled encoder on Windows. It writes its
// own path, its priority class and its arguments, one a line, to the file named by
// CORVANE_FAKEFFMPEG_RECORD; writes "encoded SOURCE" into the file of its last
// argument (both without their "file:"); and ends with the exit code in
// CORVANE_FAKEFFMPEG_EXIT, 0 when unset, so a failure leaves a partial file.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int _dowildcard;
int _dowildcard = 0;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string WithoutScheme(const std::string& name) {
    return name.starts_with("file:") ? name.substr(5) : name;
}

}  // namespace

int main(int argc, char** argv) {
    char self[MAX_PATH * 4] = {};
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    std::string record =
        std::string(self) + "\n" + std::to_string(::GetPriorityClass(::GetCurrentProcess())) + "\n";
    std::string source;
    for (int i = 1; i < argc; ++i) {
        record += std::string(argv[i]) + "\n";
        if (i > 1 && std::string(argv[i - 1]) == "-i") {
            source = WithoutScheme(argv[i]);
        }
    }
    const std::string recordFile = Environment("CORVANE_FAKEFFMPEG_RECORD");
    if (!recordFile.empty()) {
        const std::string temporary = recordFile + ".part";
        std::ofstream(temporary, std::ios::binary | std::ios::trunc) << record;
        ::MoveFileExA(temporary.c_str(), recordFile.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    if (argc > 1) {
        std::ofstream(WithoutScheme(argv[argc - 1]), std::ios::binary | std::ios::trunc)
            << "encoded " << source;
    }
    return std::atoi(Environment("CORVANE_FAKEFFMPEG_EXIT").c_str());
}
