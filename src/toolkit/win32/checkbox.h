#pragma once

#include "toolkit/win32/window.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::win32 {

// A check box that toggles itself on a click; as wide as the description
// says, or wider where the face in use needs more room for its text.
class CheckBox : public WindowControl<TCheckBox> {
public:
    CheckBox(const ControlDescription& description, HWND parent, HFONT font);

    bool Checked() const override;
    void SetChecked(bool checked) override;

    // The width the box and its text need.
    static int NeededWidth(HFONT font, const char* text);
};

}  // namespace corvane::win32
