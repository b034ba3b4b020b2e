#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace corvane::qt {

// Brings a changing text to the screen from the event loop at most once a
// frame, the newest text each time: a run of short files changes the status
// and the title far more often than a display can show, and drawing each
// change would cost more than the encoders' own starts.
class DisplayThrottle : public QObject {
public:
    static constexpr std::chrono::milliseconds kFrame{16};

    explicit DisplayThrottle(std::function<void()> show);

    // `show` runs on the event loop's next pass, or once a frame has passed
    // since it last ran; requests made meanwhile are served by that one run.
    void Request();
    bool Pending() const { return timer_.isActive(); }

private:
    std::function<void()> show_;
    QTimer timer_;
    QElapsedTimer lastShown_;
};

}  // namespace corvane::qt
