#include "toolkit/qt/application.h"

#include <QApplication>
#include <QCoreApplication>

#include "window/controls.h"

namespace corvane::qt {

Application::Application(Dialogs& dialogs) : TApplication(dialogs) {}

std::string Application::Title() const {
    const QString shown = QGuiApplication::applicationDisplayName();
    // The bytes last set come back unchanged, even those that do not decode.
    if (shown == QString::fromUtf8(title_)) {
        return title_;
    }
    return shown.toStdString();
}

void Application::SetTitle(const std::string& title) {
    title_ = title;
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(title));
    if (mainWindow_ == nullptr) {
        return;
    }
    // Qt skips setting a title equal to the current one, so it passes through a
    // different text first.
    const QString caption = mainWindow_->windowTitle();
    mainWindow_->setWindowTitle(caption + QLatin1Char(' '));
    mainWindow_->setWindowTitle(caption);
}

void Application::SetMainForm(TForm* form) {
    SetMainWindow(dynamic_cast<QWidget*>(form));
}

TForm* Application::MainForm() const {
    return dynamic_cast<TForm*>(mainWindow_.data());
}

void Application::SetMainWindow(QWidget* window) {
    mainWindow_ = window;
}

void Application::Minimize() {
    if (mainWindow_ != nullptr) {
        mainWindow_->setWindowState(mainWindow_->windowState() | Qt::WindowMinimized);
    }
}

void Application::Restore() {
    if (!IsMinimized()) {
        return;
    }
    mainWindow_->setWindowState((mainWindow_->windowState() & ~Qt::WindowMinimized) |
                                Qt::WindowActive);
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

bool Application::IsMinimized() const {
    return mainWindow_ != nullptr && mainWindow_->isMinimized();
}

void Application::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents,
                                    static_cast<int>(kMessageBudget.count()));
}

void Application::Run() {
    QApplication::exec();
}

void Application::Beep() {
    QApplication::beep();
}

}  // namespace corvane::qt
