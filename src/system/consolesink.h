#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

// A descriptor watched by the event loop for as long as the object lives.
class DescriptorWatch {
public:
    virtual ~DescriptorWatch() = default;
};

// Where a shown encoder's standard output and error go: one console per child,
// opened when the child starts and closed when the object goes (the child has ended).
class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void Append(std::string_view bytes) = 0;
    // Has the event loop call `readable` whenever `fd` has output to read, so
    // the child never waits for room in its pipe whatever loop runs (a modal
    // dialog's included). Null where there is no event loop: the output is then
    // read only while the runner waits.
    virtual std::unique_ptr<DescriptorWatch> WatchOutput(int fd, std::function<void()> readable) {
        (void)fd;
        (void)readable;
        return nullptr;
    }
};

// Opens the console of one child; the text is the child's command line.
using ConsoleFactory = std::function<std::unique_ptr<ConsoleSink>(const std::string& commandLine)>;

}  // namespace corvane
