#pragma once

#include <chrono>
#include <functional>

namespace corvane::qt {

// Brings a changing text to the screen from the event loop, the newest text
// each time: at once after a quiet spell, and at most ten times a second while
// changes keep coming. A run of short files changes the status, the title, the
// marks and the progress far more often than anyone can read them; drawing
// them at the display's rate cost the run more than its encoders' own starts,
// and with every processor encoding it takes that time from the encoders.
//
// All throttles of the thread share one clock: what is due is shown in the
// same pass of the loop, so the window is drawn once for all of it rather than
// once for each display that changed.
class DisplayThrottle {
public:
    static constexpr std::chrono::milliseconds kInterval{100};

    explicit DisplayThrottle(std::function<void()> show);
    ~DisplayThrottle();
    DisplayThrottle(const DisplayThrottle&) = delete;
    DisplayThrottle& operator=(const DisplayThrottle&) = delete;

    // `show` runs on the event loop's next pass, or once kInterval has passed
    // since the shared clock last ran; requests made meanwhile are served by
    // that one run.
    void Request();
    // Drops a pending run of `show`.
    void Cancel();
    bool Pending() const { return pending_; }

private:
    friend class DisplayClock;

    std::function<void()> show_;
    bool pending_ = false;
};

}  // namespace corvane::qt
