#pragma once

#include <memory>
#include <string>

#include "toolkit/win32/window.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::win32 {

// The status bar in simple mode, without a size grip; during a run its right
// part holds a progress bar with the run's progress text drawn on it.
class StatusBar : public WindowControl<TStatusBar> {
public:
    static constexpr int kProgressWidth = 170;

    StatusBar(const ControlDescription& description, HWND parent, HFONT font);
    ~StatusBar() override;

    const std::string& SimpleText() const override { return text_; }
    void SetSimpleText(const std::string& text) override;
    // The text the native bar holds.
    std::string ShownText() const;

    void ShowProgress(int ended, int total, const std::string& text) override;
    void HideProgress() override;

    HWND Progress() const;
    const std::string& ProgressText() const;

protected:
    // The bar's window text is its simple text, which the native bar keeps
    // apart from its parts: what screen readers and other programs read.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class ProgressBar;

    std::string text_;
    std::unique_ptr<ProgressBar> progress_;
};

}  // namespace corvane::win32
