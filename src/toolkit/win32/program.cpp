/*
 * Runs the whole program on Win32: it readies the common controls and a single-threaded COM
 * apartment, builds the application window and the toolkit on it, and hands both to ProgramEntry.
 * A std::exception becomes a stop message box, and the result then stays 0.
 */
#include "toolkit/win32/program.h"

#include "toolkit/win32/application.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>

#include "toolkit/win32/toolkit.h"
#include "window/program.h"

namespace corvane::win32 {

int Main(const std::function<void(TAacMain&)>& shown) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&controls);
    // CoUninitialize below runs only when this call succeeded, keeping the two balanced.
    const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    int result = 0;
    try {
        Application application;
        Toolkit toolkit(application.Handle());
        result = ProgramEntry(toolkit, application, shown);
    } catch (const std::exception& error) {
        // Only the application window itself can fail this way, before any
        // window of the program stands.
        ::MessageBoxA(nullptr, error.what(), kApplicationTitle, MB_OK | MB_ICONSTOP);
    }
    if (com) {
        ::CoUninitialize();
    }
    return result;
}

}  // namespace corvane::win32
