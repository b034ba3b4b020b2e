#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test {

inline std::string ClassOf(HWND window) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

inline BOOL CALLBACK FindVisibleBox(HWND window, LPARAM data) {
    if (ClassOf(window) == "#32770" && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

// Waits on a thread of its own for the first dialog box that the creating
// thread opens, then gives it to `answer`, which reads it and presses one of
// its buttons as a user would. Gives up after ten seconds.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(HWND)> answer)
        : owner_(::GetCurrentThreadId()), thread_([this, answer = std::move(answer)] {
              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (std::chrono::steady_clock::now() < end) {
                  if (HWND box = FindBox()) {
                      // The box's own start (placement, selection) is done once it shows.
                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                      answer(box);
                      answered_ = true;
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~ModalDriver() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    bool Answered() {
        if (thread_.joinable()) {
            thread_.join();
        }
        return answered_;
    }

private:
    HWND FindBox() const {
        HWND found = nullptr;
        ::EnumThreadWindows(owner_, &FindVisibleBox, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    DWORD owner_;
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

inline std::string TextOf(HWND window) {
    char text[1024] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// The texts of a box's buttons, and whether it shows an icon.
struct BoxContent {
    std::string caption;
    std::vector<std::string> buttons;
    std::vector<std::string> texts;
    bool icon = false;
};

inline BOOL CALLBACK ReadBoxChild(HWND child, LPARAM data) {
    auto& read = *reinterpret_cast<BoxContent*>(data);
    const std::string name = ClassOf(child);
    const LONG style = ::GetWindowLongA(child, GWL_STYLE);
    if (name == "Button") {
        read.buttons.push_back(TextOf(child));
    } else if (name == "Static") {
        if ((style & SS_TYPEMASK) == SS_ICON) {
            read.icon = read.icon || ::SendMessageA(child, STM_GETICON, 0, 0) != 0;
        } else {
            read.texts.push_back(TextOf(child));
        }
    }
    return TRUE;
}

inline BoxContent ReadBox(HWND box) {
    BoxContent content;
    content.caption = TextOf(box);
    ::EnumChildWindows(box, &ReadBoxChild, reinterpret_cast<LPARAM>(&content));
    return content;
}

inline void Press(HWND box, int button) {
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, button)));
}

}  // namespace corvane::test
