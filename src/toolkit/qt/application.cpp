#include "toolkit/qt/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "system/posix/childprocess.h"
#include "window/controls.h"

namespace corvane::qt {

Application::Application(Dialogs& dialogs)
    : TApplication(dialogs),
      titleShower_([this] { ShowTitle(); }),
      taskbarShower_([this] { launcher_.SetProgress(taskbarFraction_, taskbarCount_); }) {}

std::string Application::Title() const {
    if (titleGiven_) {
        return title_;
    }
    return QGuiApplication::applicationDisplayName().toStdString();
}

void Application::SetTitle(const std::string& title) {
    title_ = title;
    titleGiven_ = true;
    titleShower_.Request();
}

void Application::ShowTitle() {
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(title_));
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

void Application::WaitHandlingMessages(std::span<const EndNotice> descriptors,
                                       std::chrono::milliseconds timeout,
                                       const std::function<bool()>& stop) {
    QEventLoop loop;
    bool over = false;
    const auto end = [&over, &loop] {
        over = true;
        loop.quit();
    };
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    for (const int descriptor : descriptors) {
        if (descriptor < 0) {
            continue;
        }
        auto& notifier = notifiers.emplace_back(
            std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read));
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &loop,
                         [watched = notifier.get(), &end] {
                             watched->setEnabled(false);
                             end();
                         });
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, end);
    timer.start(timeout);
    // The dispatcher is about to sleep once everything that arrived has been
    // handled: the moment to look at the stop flag.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&stop, &end] {
                         if (stop && stop()) {
                             end();
                         }
                     });
    const auto started = std::chrono::steady_clock::now();
    loop.exec();
    if (!over) {
        // The loop would not run (the application is quitting): wait without
        // it rather than come back at once, again and again.
        const auto left = timeout - std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started);
        WaitAnyReadable(descriptors, std::max(left, std::chrono::milliseconds(0)));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers,
                                    static_cast<int>(kMessageBudget.count()));
}

void Application::Post(std::function<void()> action) {
    QTimer::singleShot(0, qApp, std::move(action));
}

void Application::Run() {
    QApplication::exec();
}

void Application::Beep() {
    QApplication::beep();
}

void Application::ShowTaskbarProgress(double fraction, int64_t count) {
    taskbarFraction_ = fraction;
    taskbarCount_ = count;
    taskbarShower_.Request();
}

void Application::HideTaskbarProgress() {
    taskbarShower_.Cancel();
    launcher_.Clear();
}

}  // namespace corvane::qt
