/*
 * Runs the program: sets the title, builds and shows the main window, posts the optional shown
 * callback, then runs the message loop and displays any caught Exception.
 */
#include "window/program.h"

#include "window/mainaac.h"

namespace corvane {

int ProgramEntry(Toolkit& toolkit, TApplication& application,
                 const std::function<void(TAacMain&)>& shown) {
    try {
        application.SetTitle(kApplicationTitle);
        TAacMain window(toolkit, application);
        application.ShowMainForm();
        if (shown) {
            // Both are captured by reference; each lives until Run returns inside this block.
            application.Post([&window, &shown] { shown(window); });
        }
        application.Run();
    } catch (const Exception& error) {
        application.ShowError(error);
    }
    return 0;
}

}  // namespace corvane
