#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace corvane::qt {

// Brings a changing text to the screen from the event loop, the newest text
// each time: at once after a quiet spell, and at most ten times a second while
// changes keep coming. A run of short files changes the status, the title, the
// marks and the progress far more often than anyone can read them; drawing
// them at the display's rate cost the run more than its encoders' own starts,
// and with every processor encoding it takes that time from the encoders.
class DisplayThrottle : public QObject {
public:
    static constexpr std::chrono::milliseconds kInterval{100};

    explicit DisplayThrottle(std::function<void()> show);

    // `show` runs on the event loop's next pass, or once kInterval has passed
    // since it last ran; requests made meanwhile are served by that one run.
    void Request();
    // Drops a pending run of `show`.
    void Cancel() { timer_.stop(); }
    bool Pending() const { return timer_.isActive(); }

private:
    std::function<void()> show_;
    QTimer timer_;
    QElapsedTimer lastShown_;
};

}  // namespace corvane::qt
