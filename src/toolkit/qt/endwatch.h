#pragma once

#include <QSocketNotifier>
#include <memory>
#include <vector>

namespace corvane::qt {

// Notices, from the event loop, descriptors that turn readable once: a child's
// end. They are watched through one epoll descriptor that the loop watches all
// the time, so arming one is a single system call. A socket notifier of their
// own would change the loop's poll set twice a child, and each change wakes the
// loop for another pass.
class EndWatch {
public:
    EndWatch();
    ~EndWatch();
    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;

    // Watches `fd` until it next turns readable, forgetting an earlier turn;
    // false when it cannot be watched this way.
    bool Arm(int fd);
    // Whether `fd` has turned readable since it was armed.
    bool Readable(int fd) const;

private:
    void Collect();

    int epollFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<int> readable_;
};

}  // namespace corvane::qt
