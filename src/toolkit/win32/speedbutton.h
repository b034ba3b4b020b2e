#pragma once

#include <functional>
#include <string>

#include "toolkit/win32/window.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::win32 {

// A speed button, a window of the toolkit's own that never takes the focus:
// flat (no frame until the pointer is over it or it is pressed) or framed as a
// push button, with an optional two-image glyph (enabled image left, disabled
// image right, kGlyphTransparent see-through) and an optional caption. A click
// is the left button pressed and released over it, or BM_CLICK. Its hint,
// while shown, is a tooltip.
class SpeedButton : public WindowControl<TSpeedButton> {
public:
    SpeedButton(const ControlDescription& description, HWND parent, HFONT font);
    ~SpeedButton() override;

    void SetOnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }

    bool Flat() const { return flat_; }
    HBITMAP Glyph() const { return glyph_; }
    const std::string& Caption() const { return caption_; }
    HFONT Font() const { return font_; }
    // The tooltip that shows the hint; null where no hint is shown.
    HWND Tooltip() const { return tooltip_; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc) const;
    void Clicked();
    bool Under(LPARAM point) const;

    bool flat_;
    HBITMAP glyph_;
    std::string caption_;
    std::string hint_;
    HFONT font_;
    HWND tooltip_ = nullptr;
    bool hot_ = false;
    bool pressed_ = false;
    bool down_ = false;
    std::function<void()> onClick_;
};

}  // namespace corvane::win32
