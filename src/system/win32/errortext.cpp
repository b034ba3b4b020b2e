/*
 * Turns a Windows error code into the system's message text, cut of trailing line breaks, blanks
 * and full stops, with the code appended in brackets.
 */
#include "system/win32/errortext.h"

#include <windows.h>

namespace corvane {

std::string SystemErrorText(unsigned long errorCode) {
    char* buffer = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, errorCode, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length > 0 && buffer != nullptr ? std::string(buffer, length) : "";
    ::LocalFree(buffer);
    // Trimming stops at the first other character, so a message ending in ".\r\n" loses all three
    // before " (5)" is appended.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    // With no text from the system, the result is still readable, for example "Windows error
    // (1234)".
    if (text.empty()) {
        text = "Windows error";
    }
    return text + " (" + std::to_string(errorCode) + ")";
}

}  // namespace corvane
