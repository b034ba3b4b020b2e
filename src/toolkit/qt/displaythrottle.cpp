/*
 * Batches display refreshes for all throttles onto one single-shot timer owned by a DisplayClock,
 * which lives under the application object. Request marks a throttle pending and appends it to the
 * clock's waiting list. Add starts the timer for whatever is left of kInterval since the last
 * tick. Tick clears each due throttle's flag and calls its show function, all in one pass of the
 * loop. Cancel and the destructor null out the throttle's slot, so a later tick skips it.
 */
#include "toolkit/qt/displaythrottle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

namespace corvane::qt {

// One timer for every throttle. It lives under the application object, so a
// test's next QApplication gets a clock of its own.
class DisplayClock : public QObject {
public:
    static DisplayClock* Instance() {
        // The QPointer turns null when the application deletes the clock, so a later QApplication
        // gets a fresh one; with no application at all this returns null and Request does nothing.
        static QPointer<DisplayClock> clock;
        if (clock == nullptr && QCoreApplication::instance() != nullptr) {
            clock = new DisplayClock(QCoreApplication::instance());
        }
        return clock;
    }

    ~DisplayClock() override {
        // Throttles still waiting lose their pending flag, so Pending reports false and a later
        // Request is not ignored.
        for (DisplayThrottle* throttle : waiting_) {
            if (throttle != nullptr) {
                throttle->pending_ = false;
            }
        }
    }

    void Add(DisplayThrottle* throttle) {
        waiting_.push_back(throttle);
        if (timer_.isActive()) {
            return;
        }
        // Example: a tick 30 ms ago gives a 70 ms wait, and one 250 ms ago gives 0, so the show
        // runs on the loop's next pass; before the first tick a full interval counts as passed.
        const qint64 since =
            lastTick_.isValid() ? lastTick_.elapsed() : DisplayThrottle::kInterval.count();
        timer_.start(
            static_cast<int>(std::max<qint64>(0, DisplayThrottle::kInterval.count() - since)));
    }

    void Remove(DisplayThrottle* throttle) {
        // Nulls rather than erases, so the positions Tick is walking stay valid; Tick drops the
        // nulls afterwards.
        std::replace(waiting_.begin(), waiting_.end(), throttle,
                     static_cast<DisplayThrottle*>(nullptr));
    }

private:
    explicit DisplayClock(QObject* parent) : QObject(parent) {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &DisplayClock::Tick);
    }

    // A show may request again (for the next tick), cancel or destroy another
    // throttle: the list is walked by position, and removed ones are nulls.
    void Tick() {
        lastTick_.start();
        // Only entries present when the tick starts are shown now; throttles that request again
        // during a show land after `due` and wait for the next tick.
        const size_t due = waiting_.size();
        for (size_t i = 0; i < due; ++i) {
            DisplayThrottle* throttle = std::exchange(waiting_[i], nullptr);
            if (throttle != nullptr) {
                throttle->pending_ = false;
                throttle->show_();
            }
        }
        // Drops the slots just walked, then any nulls that Remove left among entries added during
        // the shows.
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(due));
        waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), nullptr), waiting_.end());
    }

    QTimer timer_;
    QElapsedTimer lastTick_;
    std::vector<DisplayThrottle*> waiting_;
};

DisplayThrottle::DisplayThrottle(std::function<void()> show) : show_(std::move(show)) {}

DisplayThrottle::~DisplayThrottle() {
    Cancel();
}

void DisplayThrottle::Request() {
    if (pending_) {
        return;
    }
    DisplayClock* clock = DisplayClock::Instance();
    if (clock == nullptr) {
        return;
    }
    pending_ = true;
    clock->Add(this);
}

void DisplayThrottle::Cancel() {
    if (!pending_) {
        return;
    }
    pending_ = false;
    if (DisplayClock* clock = DisplayClock::Instance()) {
        clock->Remove(this);
    }
}

}  // namespace corvane::qt
