#include "window/program.h"

#include "window/mainaac.h"

namespace corvane {

int ProgramEntry(Toolkit& toolkit, TApplication& application) {
    try {
        application.SetTitle(kApplicationTitle);
        TAacMain window(toolkit, application);
        window.Show();
        application.Run();
    } catch (const Exception& error) {
        application.ShowError(error);
    }
    return 0;
}

}  // namespace corvane
