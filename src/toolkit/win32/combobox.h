#pragma once

#include <functional>
#include <string>

#include "toolkit/win32/window.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::win32 {

// A combo box whose change event is raised by the user only: choosing an entry
// (CBN_SELCHANGE) and, for the editable style, every edit of the text field
// (CBN_EDITCHANGE), which also clears the selected entry. Selecting from the
// program sends neither.
class ComboBox : public WindowControl<TComboBox> {
public:
    ComboBox(const ControlDescription& description, HWND parent, HFONT font);

    ComboStyle BoxStyle() const { return style_; }

    int ItemIndex() const override;
    void SetItemIndex(int index) override;
    std::string Text() const override;
    int ItemCount() const override;
    void AddItem(const std::string& text) override;
    void SetOnChange(std::function<void()> handler) override { onChange_ = std::move(handler); }

protected:
    bool OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void TextEdited();

    ComboStyle style_;
    bool restoring_ = false;
    std::function<void()> onChange_;
};

// Sizes the closed combo box `box` to `height` pixels.
void SetClosedHeight(HWND box, int height);

}  // namespace corvane::win32
