/*
 * Container windows that paint themselves: a page sheet, a bevelled panel, an etched frame with a
 * title, and a stretched picture. Each is made with CreateOwn and handles WM_PAINT in OnMessage,
 * passing every other message to Default. WS_CLIPCHILDREN keeps their painting off the controls
 * they hold, and WS_EX_CONTROLPARENT lets dialog keyboard navigation step into those controls.
 */
#include "toolkit/win32/containers.h"

#include <string>

#include "toolkit/win32/images.h"

namespace corvane::win32 {

namespace {

constexpr DWORD kContainerStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr int kTitleIndent = 8;

UINT BevelEdge(Bevel bevel) {
    // Raised maps to a raised inner edge and any other value to a sunken outer one, each a
    // one-pixel line; callers skip Bevel::None before calling.
    return bevel == Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER;
}

}  // namespace

TabSheet::TabSheet(HWND pages, const RECT& place, const char* caption) {
    CreateOwn(caption, kContainerStyle, WS_EX_CONTROLPARENT, pages, place.left, place.top,
              place.right - place.left, place.bottom - place.top);
}

Panel::Panel(const ControlDescription& description, HWND parent)
    : outer_(description.outerBevel), inner_(description.innerBevel) {
    CreateOwn("", kContainerStyle, WS_EX_CONTROLPARENT, parent, description.left, description.top,
              description.width, description.height);
}

LRESULT Panel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) {
        return Default(message, wParam, lParam);
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    RECT area;
    GetClientRect(Handle(), &area);
    if (outer_ != Bevel::None) {
        // BF_ADJUST shrinks `area` by the outer edge, so the inner bevel is then drawn just inside
        // it.
        DrawEdge(dc, &area, BevelEdge(outer_), BF_RECT | BF_ADJUST);
    }
    if (inner_ != Bevel::None) {
        DrawEdge(dc, &area, BevelEdge(inner_), BF_RECT);
    }
    EndPaint(Handle(), &paint);
    return 0;
}

GroupBox::GroupBox(const ControlDescription& description, HWND parent, HFONT font) : font_(font) {
    CreateOwn(description.text, kContainerStyle, WS_EX_CONTROLPARENT, parent, description.left,
              description.top, description.width, description.height);
}

RECT GroupBox::TitleRect() const {
    char title[256] = {};
    // The title goes through a 256-byte buffer, so a longer title is measured (and drawn) cut to
    // 255 characters.
    const int length = GetWindowTextA(Handle(), title, sizeof title);
    const SIZE size = TextExtent(font_, title, length);
    // The extra 2 pixels leave a one-pixel margin on each side of the text: text 40 wide and 13
    // high gives {8, 0, 50, 13}.
    return RECT{kTitleIndent, 0, kTitleIndent + size.cx + 2, size.cy};
}

LRESULT GroupBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) {
        return Default(message, wParam, lParam);
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    RECT area;
    GetClientRect(Handle(), &area);
    const RECT title = TitleRect();
    RECT frame = area;
    // The frame's top line runs through the middle of the title: a title 13 high puts it at y = 6.
    frame.top = (title.bottom - title.top) / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    char text[256] = {};
    const int length = GetWindowTextA(Handle(), text, sizeof text);
    HGDIOBJ previous = SelectObject(dc, font_);
    // ETO_OPAQUE fills the title rectangle with the face colour, blanking the frame line behind
    // the text; the text starts one pixel inside it.
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(IsWindowEnabled(Handle()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT place = title;
    ExtTextOutA(dc, place.left + 1, place.top, ETO_OPAQUE, &place, text, static_cast<UINT>(length),
                nullptr);
    SelectObject(dc, previous);
    EndPaint(Handle(), &paint);
    return 0;
}

Image::Image(const ControlDescription& description, HWND parent)
    : picture_(PictureBitmap(description.picture)) {
    CreateOwn("", WS_CHILD | WS_VISIBLE, 0, parent, description.left, description.top,
              description.width, description.height);
}

LRESULT Image::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) {
        return Default(message, wParam, lParam);
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    // Without a picture the paint only validates the region.
    if (picture_ != nullptr) {
        RECT area;
        GetClientRect(Handle(), &area);
        BITMAP info{};
        GetObjectA(picture_, sizeof info, &info);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, picture_);
        SetStretchBltMode(dc, COLORONCOLOR);
        // The whole bitmap is scaled to the client size; COLORONCOLOR drops the pixels that do not
        // fit rather than blending them.
        StretchBlt(dc, 0, 0, area.right, area.bottom, source, 0, 0, info.bmWidth, info.bmHeight,
                   SRCCOPY);
        // The memory context's first bitmap goes back before DeleteDC, so picture_ is not left
        // selected in it.
        SelectObject(source, previous);
        DeleteDC(source);
    }
    EndPaint(Handle(), &paint);
    return 0;
}

}  // namespace corvane::win32
