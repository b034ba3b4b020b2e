/*
 * Hands each message to IsDialogMessageA of its top-level window, giving that window dialog-box
 * keyboard navigation.
 */
#include "toolkit/win32/nativecontrol.h"

namespace corvane::win32 {

bool TranslateWindowMessage(MSG& message) {
    if (message.hwnd == nullptr) {
        return false;
    }
    HWND top = ::GetAncestor(message.hwnd, GA_ROOT);
    return top != nullptr && ::IsDialogMessageA(top, &message) != FALSE;
}

}  // namespace corvane::win32
