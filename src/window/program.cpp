#include "window/program.h"

#include <QApplication>
#include <QTimer>

#include "toolkit/qt/application.h"
#include "toolkit/qt/images.h"
#include "window/mainaac.h"

namespace corvane {

int ProgramEntry(int argc, char** argv, const std::function<void(TAacMain&)>& shown) {
    // The toolkit sees the program's name alone; the platform still comes from
    // QT_QPA_PLATFORM.
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication app(toolkitArgc, argv);
    TApplication application;
    try {
        application.SetTitle(kApplicationTitle);
        QApplication::setWindowIcon(ProgramIcon());
        TAacMain window(application);
        window.show();
        if (shown) {
            QTimer::singleShot(0, &window, [&window, &shown] { shown(window); });
        }
        QApplication::exec();
    } catch (const Exception& error) {
        application.ShowError(error);
    }
    return 0;
}

}  // namespace corvane
