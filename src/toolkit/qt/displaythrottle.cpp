#include "toolkit/qt/displaythrottle.h"

#include <algorithm>

namespace corvane::qt {

DisplayThrottle::DisplayThrottle(std::function<void()> show) : show_(std::move(show)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        lastShown_.start();
        show_();
    });
}

void DisplayThrottle::Request() {
    if (timer_.isActive()) {
        return;
    }
    const qint64 since = lastShown_.isValid() ? lastShown_.elapsed() : kInterval.count();
    timer_.start(static_cast<int>(std::max<qint64>(0, kInterval.count() - since)));
}

}  // namespace corvane::qt
