#include "toolkit/qt/displaythrottle.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <vector>

namespace corvane::qt {
namespace {

void RunLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Displays that change together are drawn together: a second display asked
// for shortly after the first waits for the first's next turn, so the window
// is drawn once for both.
TEST(DisplayThrottle, ShowsAtOnceAfterAQuietSpellThenEveryDueDisplayInOnePass) {
    struct Shown {
        qint64 at;
        int pass;
    };
    int pass = 0;
    QObject counter;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     &counter, [&pass] { ++pass; });
    QElapsedTimer clock;
    clock.start();
    std::vector<Shown> statusShown;
    std::vector<Shown> progressShown;
    DisplayThrottle status([&] { statusShown.push_back({clock.elapsed(), pass}); });
    DisplayThrottle progress([&] { progressShown.push_back({clock.elapsed(), pass}); });

    RunLoopFor(2 * DisplayThrottle::kInterval.count());
    const qint64 asked = clock.elapsed();
    status.Request();
    RunLoopFor(10);
    ASSERT_EQ(statusShown.size(), 1u);
    EXPECT_LT(statusShown[0].at - asked, DisplayThrottle::kInterval.count() / 2);

    RunLoopFor(20);
    progress.Request();
    status.Request();
    status.Request();
    RunLoopFor(2 * DisplayThrottle::kInterval.count());
    ASSERT_EQ(statusShown.size(), 2u);
    ASSERT_EQ(progressShown.size(), 1u);
    EXPECT_EQ(progressShown[0].pass, statusShown[1].pass);
    EXPECT_GE(statusShown[1].at - statusShown[0].at, DisplayThrottle::kInterval.count() - 5);
}

// A show may cancel or destroy a display that is due in the same pass.
TEST(DisplayThrottle, ACancelledOrDestroyedDisplayIsNotShown) {
    int shown = 0;
    auto doomed = std::make_unique<DisplayThrottle>([&] { ++shown; });
    DisplayThrottle cancelled([&] { ++shown; });
    DisplayThrottle first([&] {
        ++shown;
        doomed.reset();
        cancelled.Cancel();
    });
    first.Request();
    doomed->Request();
    cancelled.Request();
    auto gone = std::make_unique<DisplayThrottle>([&] { ++shown; });
    gone->Request();
    gone.reset();
    RunLoopFor(2 * DisplayThrottle::kInterval.count());
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(cancelled.Pending());

    cancelled.Request();
    RunLoopFor(2 * DisplayThrottle::kInterval.count());
    EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace corvane::qt
