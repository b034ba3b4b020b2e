#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Where one entry of the encode list stands in the run last started.
enum class EntryState { None, Waiting, Encoding, Done, Failed };

// An entry's state and, for a failed one, why.
struct EntryMark {
    EntryState state = EntryState::None;
    std::string reason;
    bool operator==(const EntryMark&) const = default;
};

// The run's overall progress: how many files have ended, and the time left,
// estimated from the files done so far weighted by their sizes.
class RunProgress {
public:
    // `sizes`: the byte size of each file of the run, in list order.
    explicit RunProgress(std::vector<uint64_t> sizes);

    // Notes that the file at `position` has ended, `elapsed` after the run began.
    void FileEnded(size_t position, std::chrono::steady_clock::duration elapsed);

    size_t Ended() const { return ended_; }
    size_t Total() const { return sizes_.size(); }
    // Nothing until a file with some bytes has ended.
    std::optional<std::chrono::seconds> TimeLeft() const;
    // "k of n", then the time left when known: "3 of 10, 1:05 left".
    std::string Text() const;

private:
    std::vector<uint64_t> sizes_;
    std::vector<bool> endedAt_;
    size_t ended_ = 0;
    uint64_t bytesEnded_ = 0;
    uint64_t bytesTotal_ = 0;
    std::chrono::steady_clock::duration lastEnd_{};
};

// "m:ss", or "h:mm:ss" from an hour on.
std::string DurationText(std::chrono::seconds duration);

}  // namespace corvane
