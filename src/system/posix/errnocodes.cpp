#include <cerrno>

#include "system/exception.h"

namespace corvane {

int EInOutError::CodeFromErrno(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return 2;  // ERROR_FILE_NOT_FOUND
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return 3;  // ERROR_PATH_NOT_FOUND
        case EMFILE:
        case ENFILE:
            return 4;  // ERROR_TOO_MANY_OPEN_FILES
        case EACCES:
        case EPERM:
            return 5;  // ERROR_ACCESS_DENIED
        case ENOMEDIUM:
            return 21;  // ERROR_NOT_READY
        case EIO:
            return 1117;  // ERROR_IO_DEVICE; errno 5 would otherwise read as access denied
        default:
            return errnoValue;
    }
}

}  // namespace corvane
