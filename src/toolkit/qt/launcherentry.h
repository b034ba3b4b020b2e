#pragma once

#include <cstdint>
#include <string>

namespace corvane::qt {

// The program's entry in the desktop's taskbar or dock, as KDE Plasma and the
// GNOME docks show it: a progress bar and a count, set through the
// com.canonical.Unity.LauncherEntry signal on the session bus. Where no bus or
// no desktop listens, nothing happens.
class LauncherEntry {
public:
    // `desktopFile`: the name of the program's desktop entry.
    explicit LauncherEntry(std::string desktopFile = "corvane.desktop");

    // Shows `fraction` (0 to 1) as the progress and `count` as the count.
    void SetProgress(double fraction, int64_t count);
    // Hides the progress and the count.
    void Clear();

    static constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* kObjectPath = "/com/canonical/unity/launcherentry/corvane";

private:
    void Send(double fraction, int64_t count, bool visible);

    std::string appUri_;
    bool busChecked_ = false;
    bool busConnected_ = false;
};

}  // namespace corvane::qt
