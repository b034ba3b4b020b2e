#pragma once

#include "toolkit/win32/window.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::win32 {

// A page of a page control: a plain area in the face colour.
class TabSheet : public WindowControl<TTabSheet> {
public:
    TabSheet(HWND pages, const RECT& place, const char* caption);
};

// A panel with an outer and an inner one-pixel bevel.
class Panel : public WindowControl<TPanel> {
public:
    Panel(const ControlDescription& description, HWND parent);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Bevel outer_;
    Bevel inner_;
};

// An etched frame with its title standing on the frame's top line.
class GroupBox : public WindowControl<TGroupBox> {
public:
    GroupBox(const ControlDescription& description, HWND parent, HFONT font);

    // Where the title is drawn, in the frame's client area.
    RECT TitleRect() const;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HFONT font_;
};

// A picture stretched to the control's area.
class Image : public WindowControl<TImage> {
public:
    Image(const ControlDescription& description, HWND parent);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBITMAP picture_;
};

}  // namespace corvane::win32
