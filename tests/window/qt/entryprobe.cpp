// entryprobe ARGS...: runs the program entry with ARGS and, once the window is
// shown, prints what the toolkit made of them ("direction", "title",
// "stylesheet", "style", "platform" lines), then closes the window.
#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "toolkit/qt/controls.h"
#include "toolkit/qt/toolkit.h"
#include "window/mainaac.h"

int main(int argc, char** argv) {
    return corvane::qt::Main(argc, argv, [](corvane::TAacMain& window) {
        auto* shown = dynamic_cast<QWidget*>(window.Form());
        std::printf("direction %s\n",
                    QGuiApplication::layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr");
        std::printf("title %s\n", shown->windowHandle()->title().toUtf8().constData());
        std::printf("stylesheet %s\n", qApp->styleSheet().toUtf8().constData());
        std::printf("style %s\n", QApplication::style()->name().toUtf8().constData());
        std::printf("platform %s\n", QGuiApplication::platformName().toUtf8().constData());
        std::fflush(stdout);
        window.Close();
    });
}
