#pragma once

#include <string>

#include "toolkit/win32/window.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::win32 {

// A static text whose caption is bytes in the system code page, shown without
// '&' prefixes. Sized to its text: where the face in use is wider than the one
// the described width was taken with, the label grows to show its whole
// caption, to the right or, for a centred one, evenly on both sides. A
// word-wrapped label keeps its size.
class Label : public WindowControl<TLabel> {
public:
    Label(const ControlDescription& description, HWND parent, HFONT font);

    const std::string& Caption() const override { return caption_; }
    void SetCaption(const std::string& caption) override;
    // No mnemonic is described; the control is kept for what asks for it.
    void SetFocusControl(TControl& control) override { focusControl_ = &control; }
    TControl* FocusControl() const { return focusControl_; }

    bool Centred() const { return centred_; }
    bool WordWrap() const { return wordWrap_; }
    HFONT Font() const { return font_; }

private:
    void Fit();

    std::string caption_;
    HFONT font_;
    bool centred_;
    bool wordWrap_;
    int baseLeft_;
    int baseWidth_;
    TControl* focusControl_ = nullptr;
};

}  // namespace corvane::win32
