/*
 * Tracks how many of a run's files have ended and estimates the time left from the bytes they
 * held. The constructor takes every file's size up front; FileEnded then counts each position once
 * and records the elapsed time of the latest end. TimeLeft scales that time by the bytes still to
 * go, and Text and DurationText turn the counts and estimate into display text such as "3 of 5,
 * 0:20 left".
 */
#include "encoding/progress.h"

#include <cstdio>

namespace corvane {

RunProgress::RunProgress(std::vector<uint64_t> sizes)
    : sizes_(std::move(sizes)), endedAt_(sizes_.size(), false) {
    for (const uint64_t size : sizes_) {
        bytesTotal_ += size;
    }
}

void RunProgress::FileEnded(size_t position, std::chrono::steady_clock::duration elapsed) {
    // Positions outside the list or already ended are ignored, so each file counts once toward the
    // totals.
    if (position >= sizes_.size() || endedAt_[position]) {
        return;
    }
    endedAt_[position] = true;
    ++ended_;
    bytesEnded_ += sizes_[position];
    lastEnd_ = elapsed;
}

std::optional<std::chrono::seconds> RunProgress::TimeLeft() const {
    // No estimate exists until some ended file had bytes and time has passed, such as when only
    // empty files have ended.
    if (bytesEnded_ == 0 || lastEnd_.count() <= 0) {
        return std::nullopt;
    }
    // Bytes per tick so far, applied to the bytes still to go.
    const long double perByte =
        static_cast<long double>(lastEnd_.count()) / static_cast<long double>(bytesEnded_);
    // For example, 200 bytes ended at 10 s elapsed with 600 bytes in total leaves 400 bytes at
    // 0.05 s each, giving 20 s.
    const auto left =
        std::chrono::steady_clock::duration(static_cast<std::chrono::steady_clock::rep>(
            perByte * static_cast<long double>(bytesTotal_ - bytesEnded_)));
    // Rounding up keeps a remaining fraction of a second from showing as zero.
    return std::chrono::ceil<std::chrono::seconds>(left);
}

std::string RunProgress::Text() const {
    std::string text = std::to_string(ended_) + " of " + std::to_string(sizes_.size());
    // The time is omitted once every file has ended or while no estimate exists.
    if (const auto left = TimeLeft(); left.has_value() && ended_ < sizes_.size()) {
        text += ", " + DurationText(*left) + " left";
    }
    return text;
}

std::string DurationText(std::chrono::seconds duration) {
    // Negative durations show as zero; 3725 seconds gives "1:02:05" and 125 gives "2:05".
    const long long total = duration.count() < 0 ? 0 : duration.count();
    char buffer[32];
    if (total >= 3600) {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", total / 60, total % 60);
    }
    return buffer;
}

}  // namespace corvane
