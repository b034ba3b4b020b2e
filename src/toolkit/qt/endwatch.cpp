#include "toolkit/qt/endwatch.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace corvane::qt {

EndWatch::EndWatch() : epollFd_(::epoll_create1(EPOLL_CLOEXEC)) {
    if (epollFd_ < 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(epollFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Collect(); });
}

EndWatch::~EndWatch() {
    notifier_.reset();
    if (epollFd_ >= 0) {
        ::close(epollFd_);
    }
}

// One-shot: once reported, a descriptor stays quiet until armed again, so one
// that ended while nobody waits cannot keep a modal dialog's loop spinning.
// Closing it takes it out of the set.
bool EndWatch::Arm(int fd) {
    if (epollFd_ < 0 || fd < 0) {
        return false;
    }
    readable_.erase(std::remove(readable_.begin(), readable_.end(), fd), readable_.end());
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.fd = fd;
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) == 0) {
        return true;
    }
    return errno == EEXIST && ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &event) == 0;
}

bool EndWatch::Readable(int fd) const {
    return std::find(readable_.begin(), readable_.end(), fd) != readable_.end();
}

void EndWatch::Collect() {
    std::array<epoll_event, 16> events;
    int count;
    do {
        count = ::epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()), 0);
    } while (count < 0 && errno == EINTR);
    for (int i = 0; i < count; ++i) {
        if (!Readable(events[static_cast<size_t>(i)].data.fd)) {
            readable_.push_back(events[static_cast<size_t>(i)].data.fd);
        }
    }
}

}  // namespace corvane::qt
