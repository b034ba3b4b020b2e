/*
 * Builds the text of the application's errors: fixed messages for the Windows-style I/O codes, and
 * the display text that ends a message with a full stop and adds a refused store write's detail.
 */
#include "system/exception.h"

namespace corvane {

EInOutError::EInOutError(int errorCode) : Exception(MessageFor(errorCode)), errorCode_(errorCode) {}

std::string EInOutError::MessageFor(int errorCode) {
    switch (errorCode) {
        case 2:
            return "File not found";
        case 3:
            return "Invalid filename";
        case 4:
            return "Too many open files";
        case 5:
            return "File access denied";
        default:
            return "I/O error " + std::to_string(errorCode);
    }
}

std::string ErrorDisplayText(const std::string& message) {
    // The test is on bytes: "Disk full" ends in 'l', above '.', so it becomes "Disk full.";
    // "Done!" ends in '!', below '.', and stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + '.';
    }
    return message;
}

std::string ErrorDisplayTextWithDetail(const Exception& error) {
    std::string text = ErrorDisplayText(error.Message());
    if (const auto* write = dynamic_cast<const ERegistryWriteError*>(&error);
        write != nullptr && !write->Detail().empty()) {
        text += "\n\n" + write->Detail();
    }
    return text;
}

}  // namespace corvane
