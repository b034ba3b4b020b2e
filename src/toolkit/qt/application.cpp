/*
 * Implements the Qt application object: the title, minimizing and restoring the main window,
 * taskbar progress, and the message pumping used while waiting for encoders to end. Title and
 * taskbar changes are requested from two showers whose callbacks, ShowTitle and
 * launcher_.SetProgress, do the work, and ShowGivenTitle pushes out a pending title at once.
 * WaitHandlingMessages runs the Qt event dispatcher until a given descriptor becomes readable, the
 * timeout passes or the stop callback says so, and it may be entered again from a handler while it
 * waits.
 */
#include "toolkit/qt/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "system/posix/childprocess.h"
#include "window/controls.h"

namespace corvane::qt {

Application::Application(Dialogs& dialogs)
    : TApplication(dialogs),
      titleShower_([this] { ShowTitle(); }),
      taskbarShower_([this] { launcher_.SetProgress(taskbarFraction_, taskbarCount_); }) {}

std::string Application::Title() const {
    // Until SetTitle is called, the title is whatever Qt's display name currently is.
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

void Application::ShowGivenTitle() {
    // Only a pending request is shown here, and it is cancelled first so that it does not run a
    // second time.
    if (titleShower_.Pending()) {
        titleShower_.Cancel();
        ShowTitle();
    }
}

void Application::ShowTitle() {
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(title_));
    // Every shown window carries the display name after its caption, an
    // encoder's console as well as the main window, for as long as it stays
    // open. Qt skips setting a title equal to the current one, so each passes
    // through a different text first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Hidden windows and windows without a native window are skipped.
        if (!window->isVisible() || window->windowHandle() == nullptr) {
            continue;
        }
        const QString caption = window->windowTitle();
        window->setWindowTitle(caption + QLatin1Char(' '));
        window->setWindowTitle(caption);
    }
}

void Application::SetMainForm(TForm* form) {
    // dynamic_cast gives null for a form that is not a QWidget, which clears the main window.
    SetMainWindow(dynamic_cast<QWidget*>(form));
}

TForm* Application::MainForm() const {
    // Null when no main window is set or when it is not a TForm.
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
    // Returns unless a main window exists and is minimized, so mainWindow_ is non-null below.
    if (!IsMinimized()) {
        return;
    }
    // Only the minimized bit is cleared, so a maximized state survives; the window is then shown,
    // raised and activated.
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
    // Handles pending events for at most kMessageBudget milliseconds, without waiting for new
    // ones.
    QCoreApplication::processEvents(QEventLoop::AllEvents,
                                    static_cast<int>(kMessageBudget.count()));
}

void Application::WaitHandlingMessages(std::span<const EndNotice> descriptors,
                                       std::chrono::milliseconds timeout,
                                       const std::function<bool()>& stop) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Without a Qt event dispatcher, the wait is on the descriptors alone and no events are
    // handled.
    if (dispatcher == nullptr) {
        WaitAnyReadable(descriptors, timeout);
        return;
    }
    using Clock = std::chrono::steady_clock;
    // Waits nest (a handler may wait in turn); each depth has its own level.
    const size_t depth = waitDepth_++;
    if (depth == waitLevels_.size()) {
        auto& level = waitLevels_.emplace_back(std::make_unique<WaitLevel>());
        level->timer.setSingleShot(true);
        level->timer.setTimerType(Qt::PreciseTimer);
        // A fire after the wait at this depth has returned is ignored. A timer kept from an
        // earlier wait restarts for what remains: left at 100 ms under a new 300 ms deadline, it
        // fires at 100 and restarts for 200.
        QObject::connect(&level->timer, &QTimer::timeout, [this, depth, raw = level.get()] {
            if (waitDepth_ <= depth) {
                return;
            }
            const Clock::time_point now = Clock::now();
            if (now >= raw->deadline) {
                raw->expired = true;
                return;
            }
            raw->firesAt = raw->deadline;
            raw->timer.start(std::chrono::ceil<std::chrono::milliseconds>(raw->deadline - now));
        });
    }
    WaitLevel& level = *waitLevels_[depth];
    level.expired = false;
    level.deadline = Clock::now() + timeout;
    // The timer restarts only when it is idle or due later than the new deadline, so a shorter
    // timeout takes effect at once.
    if (!level.timer.isActive() || level.firesAt > level.deadline) {
        level.firesAt = level.deadline;
        level.timer.start(timeout);
    }
    bool ended = false;
    std::vector<int>& armed = level.armed;
    armed.clear();
    // The notifiers live until the wait returns, and destroying them disconnects the lambdas that
    // refer to the local ended.
    std::vector<std::unique_ptr<QSocketNotifier>> unarmed;
    for (const int descriptor : descriptors) {
        // Negative descriptors are skipped.
        if (descriptor < 0) {
            continue;
        }
        // Descriptors that endWatch_.Arm accepts are checked with endWatch_.Readable after each
        // pass; every other descriptor gets a QSocketNotifier that sets ended.
        if (endWatch_.Arm(descriptor)) {
            armed.push_back(descriptor);
            continue;
        }
        auto& notifier = unarmed.emplace_back(
            std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read));
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&ended] { ended = true; });
    }
    const auto anyEnded = [&] {
        return ended || std::any_of(armed.begin(), armed.end(),
                                    [this](int fd) { return endWatch_.Readable(fd); });
    };
    // Each pass handles what has arrived, sleeping only when nothing has; the
    // stop flag is looked at before each pass, so a stop set by what arrived
    // counts at once.
    for (;;) {
        // When stop says so, events already queued get one more pass within the budget, and the
        // wait returns without sleeping.
        if (stop && stop()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents,
                                            static_cast<int>(kMessageBudget.count()));
            break;
        }
        // Blocks until at least one event arrives; the level's timer supplies one by the deadline.
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (anyEnded() || level.expired) {
            break;
        }
    }
    // The depth drops only here, which makes this level's timer ignore a later fire through its
    // depth check.
    --waitDepth_;
}

void Application::Post(std::function<void()> action) {
    // A zero-delay single shot runs the action from the event loop on qApp's thread once control
    // returns to the loop.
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
    // Cancelling first keeps a pending progress request from showing the bar again after it is
    // cleared.
    taskbarShower_.Cancel();
    launcher_.Clear();
}

}  // namespace corvane::qt
