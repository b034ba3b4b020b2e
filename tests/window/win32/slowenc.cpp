// Stands in for an encoder that takes its time: sleeps two seconds, then
// writes "encoded" to its last argument and ends with 0.
#include <windows.h>

#include <fstream>

int main(int argc, char** argv) {
    Sleep(2000);
    if (argc > 1) {
        std::ofstream(argv[argc - 1], std::ios::binary) << "encoded";
    }
    return 0;
}
