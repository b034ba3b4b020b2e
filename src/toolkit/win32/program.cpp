#include "toolkit/win32/program.h"

#include "toolkit/win32/application.h"

#include <commctrl.h>
#include <objbase.h>

#include "toolkit/win32/toolkit.h"
#include "window/program.h"

namespace corvane::win32 {

int Main(const std::function<void(TAacMain&)>& shown) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&controls);
    const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    int result = 0;
    {
        Application application;
        Toolkit toolkit(application.Handle());
        result = ProgramEntry(toolkit, application, shown);
    }
    if (com) {
        ::CoUninitialize();
    }
    return result;
}

}  // namespace corvane::win32
