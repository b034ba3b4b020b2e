/*
 * Checks the Win32 main window against the layout table and the states it must have before its
 * first show: where each control stands and on which parent, its text, the window's frame and
 * styles, fonts, hints, the Tab order and whether every text fits. The table rows name a control
 * and its parent, which Control looks up by name, with the place, size and text the window must
 * give them. Labels and check boxes may grow past their described width when the face in use needs
 * more room, so their expected width comes from measuring the text. Most tests start without
 * showing, so what they see is the window as built, before the show step loads any settings.
 */
#include "window/win32/mainwindow.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

#include "toolkit/win32/checkbox.h"
#include "toolkit/win32/combobox.h"
#include "toolkit/win32/containers.h"
#include "toolkit/win32/label.h"
#include "toolkit/win32/pagecontrol.h"
#include "toolkit/win32/speedbutton.h"
#include "toolkit/win32/statusbar.h"
#include "window/layouttable.h"

namespace corvane::test {
namespace {

using Row = LayoutRow;
constexpr const auto& kRows = kLayoutRows;

// Pixel width of the text in that font, from the extent's cx.
int TextWidth(HFONT font, const std::string& text) {
    return win32::TextExtent(font, text.c_str(), static_cast<int>(text.size())).cx;
}

// Every control stands where the description puts it, on its parent, with its
// text. A label or a check box whose text the face in use makes wider than the
// described width grows just enough, to the right or evenly about its middle.
TEST_F(Win32WindowTest, EveryControlStandsWhereTheDescriptionPutsIt) {
    TAacMain& w = Start(false);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.control);
        // Null means the window has no control of that name.
        TControl* control = w.Control(row.control);
        ASSERT_NE(control, nullptr);
        HWND handle = Handle(control);
        HWND parent = Handle(w.Control(row.parent));
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(GetParent(handle), parent);
        // The rectangle in the parent's client coordinates, compared with the row's x, y, w and h.
        const RECT at = PlaceIn(handle, parent);
        EXPECT_EQ(at.top, row.y);
        EXPECT_EQ(at.bottom - at.top, row.h);
        // Zero for every other kind of control, which keeps them at exactly the described width.
        int needed = 0;
        auto* label = dynamic_cast<win32::Label*>(control);
        if (label != nullptr && !label->WordWrap()) {
            needed = TextWidth(label->Font(), label->Caption());
        } else if (dynamic_cast<win32::CheckBox*>(control) != nullptr) {
            // Check boxes are measured in the 11 pixel window font with the row's text, not with
            // their own caption.
            needed = win32::CheckBox::NeededWidth(win32::WindowFont(11), row.text);
        }
        const int width = at.right - at.left;
        // Example: described at x 100, w 60, text needing 72: the control is 72 wide; a
        // left-growing one stays at x 100, a centred one starts near 94 so that 2·left + width
        // stays within 2 of 2·100 + 60 = 260, half a pixel either way being allowed by comparing
        // doubled values.
        if (needed > row.w) {
            EXPECT_EQ(width, needed);
            if (label != nullptr && label->Centred()) {
                EXPECT_LE(std::abs((2 * at.left + width) - (2 * row.x + row.w)), 2);
            } else {
                EXPECT_EQ(at.left, row.x);
            }
        } else {
            EXPECT_EQ(at.left, row.x);
            EXPECT_EQ(width, row.w);
        }
        if (row.text != nullptr) {
            EXPECT_EQ(WindowText(handle), row.text);
        }
    }
    // All three pages fill the same area inside the page control, below the row of tabs.
    HWND pages = Handle(w.PageControl);
    for (const char* page : {"Corvane", "Settings", "About"}) {
        const RECT at = PlaceIn(Handle(w.Control(page)), pages);
        EXPECT_EQ(at.left, 4) << page;
        EXPECT_EQ(at.top, 24) << page;
        EXPECT_EQ(at.right - at.left, 474) << page;
        EXPECT_EQ(at.bottom - at.top, 308) << page;
    }
    for (TLabel* line :
         {w.Label9, w.Label10, w.Label12, w.Label13, w.Label14, w.Label11, w.Label6, w.Label7}) {
        const RECT at = PlaceIn(Handle(line), Handle(w.Panel1));
        // Centred about x 237, half the 474 pixel page width; doubled values again allow one pixel
        // either way.
        EXPECT_LE(std::abs(at.left + at.right - 2 * 237), 2) << line->Caption();
    }
    const char* tabs[] = {"Corvane", "Settings", "About"};
    ASSERT_EQ(SendMessageA(pages, TCM_GETITEMCOUNT, 0, 0), 3);
    for (int i = 0; i < 3; ++i) {
        char text[32] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(pages, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, tabs[i]);
    }
}

// Before showing: hidden, owned by the application's window, with a fixed frame and the controls
// in their built states.
TEST_F(Win32WindowTest, NewWindowHasTheDescribedStatesBeforeItIsShown) {
    TAacMain& w = Start(false);
    HWND form = FormHandle();
    EXPECT_FALSE(IsWindowVisible(form));
    EXPECT_EQ(WindowText(form), TAacMain::kCaption);
    EXPECT_EQ(GetWindow(form, GW_OWNER), application.Handle());
    RECT frame;
    GetWindowRect(form, &frame);
    EXPECT_EQ(frame.left, 201);
    EXPECT_EQ(frame.top, 106);
    RECT client;
    GetClientRect(form, &client);
    // The client rectangle starts at 0, 0, so right and bottom are the client width and height.
    EXPECT_EQ(client.right, 482);
    EXPECT_EQ(client.bottom, 396);
    const LONG style = GetWindowLongA(form, GWL_STYLE);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    // A non-zero big icon handle means the window has its icon set.
    EXPECT_NE(SendMessageA(form, WM_GETICON, ICON_BIG, 0), 0);

    EXPECT_EQ(w.PageControl->ActivePageIndex(), 0);
    EXPECT_TRUE(w.Corvane->Visible());
    EXPECT_FALSE(w.Settings->Visible());
    EXPECT_TRUE(w.EncodeBtn->Visible());
    EXPECT_FALSE(w.KillEncode->Visible());
    EXPECT_EQ(w.StatusBar->SimpleText(), "");
    EXPECT_EQ(GetWindowLongA(Handle(w.StatusBar), GWL_STYLE) & SBARS_SIZEGRIP, 0);
    EXPECT_TRUE(SendMessageA(Handle(w.StatusBar), SB_ISSIMPLE, 0, 0));
    // The three setting boxes start with nothing chosen and no text.
    for (TComboBox* box : {w.BitrateBox, w.PriorityBox, w.EncoderBox}) {
        EXPECT_EQ(box->ItemIndex(), -1);
        EXPECT_EQ(box->Text(), "");
    }
    EXPECT_EQ(w.BitrateBox->ItemCount(), 14);
    EXPECT_EQ(w.ParallelBox->ItemIndex(), 0);
    // The low two style bits give the kind: bitrate and priority are fixed lists, the encoder box
    // has an edit part that can be typed in.
    EXPECT_EQ(GetWindowLongA(Handle(w.BitrateBox), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(GetWindowLongA(Handle(w.PriorityBox), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(GetWindowLongA(Handle(w.EncoderBox), GWL_STYLE) & 3, CBS_DROPDOWN);
    EXPECT_EQ(SendMessageA(Handle(w.CheckMinimize), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(Handle(w.CheckHideEnc), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(Handle(w.CheckBeep), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(WindowText(Handle(w.HomeDir)), "None");
    EXPECT_EQ(WindowText(Handle(w.OutputDir)), "Default");
    EXPECT_EQ(SendMessageA(Handle(w.DestList), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(w.FileListBox->Directory(), work.Path());
    EXPECT_EQ(w.SettingsRecord(), nullptr);
    // The list and run buttons are flat with a picture; the three ".." buttons are framed and have
    // none.
    for (TSpeedButton* flat :
         {w.AddFileBtn, w.AddAllBtn, w.RemoveAllBtn, w.RemoveBtn, w.EncodeBtn, w.KillEncode}) {
        EXPECT_TRUE(Native<win32::SpeedButton>(flat).Flat());
        EXPECT_NE(Native<win32::SpeedButton>(flat).Glyph(), nullptr);
    }
    for (TSpeedButton* framed : {w.BrowseButton1, w.BrowseButton2, w.BrowseButton3}) {
        EXPECT_FALSE(Native<win32::SpeedButton>(framed).Flat());
        EXPECT_EQ(Native<win32::SpeedButton>(framed).Glyph(), nullptr);
    }
}

// The window's font is "MS Sans Serif" at 11 pixels where Wine or Windows has
// that face, else another of the same height; the two large titles are 19.
TEST_F(Win32WindowTest, ControlsUseTheWindowFont) {
    TAacMain& w = Start(false);
    // The LOGFONT of the font a control was given; a negative lfHeight is the character height in
    // pixels.
    const auto fontOf = [](HWND control) {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof font,
                   &font);
        return font;
    };
    const std::vector<TControl*> plain = {w.Label1, w.CheckBeep, w.BitrateBox, &w.DestList->View()};
    for (TControl* control : plain) {
        EXPECT_EQ(fontOf(Handle(control)).lfHeight, -11);
    }
    EXPECT_EQ(fontOf(Handle(w.Label5)).lfHeight, -19);
    EXPECT_EQ(fontOf(Handle(w.Label8)).lfHeight, -19);
    // The window font is selected into a screen DC so the face GDI actually picked can be
    // measured, whatever face it fell back to.
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, win32::WindowFont(11));
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(screen, sizeof face, face);
    // The previous object goes back into the DC before it is released.
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    // Height without internal leading is the character height; the face is printed when it
    // differs.
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 11) << face;
}

// Hints are tooltips on the four list buttons and the start button; Stop and
// the ".." buttons have none.
TEST_F(Win32WindowTest, HintsAreTooltipsWhereShown) {
    TAacMain& w = Start(false);
    const std::pair<TSpeedButton*, const char*> hinted[] = {
        {w.AddFileBtn, "Add Selected"}, {w.AddAllBtn, "Add All"},
        {w.RemoveAllBtn, "Remove All"}, {w.RemoveBtn, "Remove Selected"},
        {w.EncodeBtn, "Just Do It"},
    };
    for (const auto& [button, hint] : hinted) {
        HWND tooltip = Native<win32::SpeedButton>(button).Tooltip();
        ASSERT_NE(tooltip, nullptr) << hint;
        char text[80] = {};
        TOOLINFOA tool{};
        // The smallest TOOLINFO size the tooltip accepts, enough for fetching text.
        tool.cbSize = TTTOOLINFOA_V1_SIZE;
        tool.hwnd = Handle(button);
        tool.uId = reinterpret_cast<UINT_PTR>(Handle(button));
        tool.lpszText = text;
        SendMessageA(tooltip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(text, hint);
    }
    // These buttons must have no tooltip window at all.
    for (TSpeedButton* plain : {w.KillEncode, w.BrowseButton1, w.BrowseButton2, w.BrowseButton3}) {
        EXPECT_EQ(Native<win32::SpeedButton>(plain).Tooltip(), nullptr);
    }
}

// Tab moves through the shown page's controls in the described order, the
// row of tabs first; Shift+Tab goes back. Speed buttons are passed over.
TEST_F(Win32WindowTest, TabKeyFollowsTheDescribedOrder) {
    TAacMain& w = Start();
    SetForegroundWindow(FormHandle());
    // Shift is set in the thread's keyboard state around the Tab, so the window's navigation sees
    // it held; it is cleared again so later presses go forward.
    const auto pressTab = [](bool backwards) {
        if (backwards) {
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[VK_SHIFT] = 0x80;
            SetKeyboardState(keys);
        }
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        PumpMessages();
        if (backwards) {
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[VK_SHIFT] = 0;
            SetKeyboardState(keys);
        }
    };
    // Each order starts and ends on the tabs, so one Shift+Tab from the end must land on the
    // control before last.
    const auto expectOrder = [&](const std::vector<HWND>& order) {
        SetFocus(order.front());
        for (size_t i = 1; i < order.size(); ++i) {
            pressTab(false);
            EXPECT_EQ(GetFocus(), order[i]) << i;
        }
        pressTab(true);
        EXPECT_EQ(GetFocus(), order[order.size() - 2]);
    };
    HWND pages = Handle(w.PageControl);
    expectOrder({pages, Handle(w.DirectoryListBox), Handle(w.FileListBox), Handle(w.DestList),
                 Handle(w.DriveComboBox), pages});
    w.PageControl->SetActivePageIndex(1);
    COMBOBOXINFO encoder{};
    encoder.cbSize = sizeof encoder;
    // On the Settings page the focus lands on the encoder box's edit child, not on the combo box
    // itself.
    GetComboBoxInfo(Handle(w.EncoderBox), &encoder);
    expectOrder({pages, Handle(w.BitrateBox), Handle(w.PriorityBox), Handle(w.CheckMinimize),
                 Handle(w.CheckHideEnc), Handle(w.CheckBeep), encoder.hwndItem,
                 Handle(w.ParallelBox), pages});
    for (TSpeedButton* button : {w.AddFileBtn, w.EncodeBtn, w.BrowseButton1}) {
        // Without WS_TABSTOP, Tab passes over the speed buttons.
        EXPECT_EQ(GetWindowLongA(Handle(button), GWL_STYLE) & WS_TABSTOP, 0);
    }
}

// Every caption, label, check box, frame title and tab shows its whole text in
// the font in use.
TEST_F(Win32WindowTest, EveryTextShowsWhole) {
    TAacMain& w = Start();
    HFONT font = win32::WindowFont(11);
    for (const Row& row : kRows) {
        TControl* control = w.Control(row.control);
        HWND handle = Handle(control);
        RECT client;
        GetClientRect(handle, &client);
        if (auto* label = dynamic_cast<win32::Label*>(control);
            label != nullptr && !label->WordWrap()) {
            // Measured against the control's own client width, so a control made too narrow by the
            // layout fails here.
            EXPECT_LE(TextWidth(label->Font(), label->Caption()), client.right) << row.control;
        } else if (dynamic_cast<win32::CheckBox*>(control) != nullptr) {
            EXPECT_LE(win32::CheckBox::NeededWidth(font, row.text), client.right) << row.control;
        } else if (auto* group = dynamic_cast<win32::GroupBox*>(control)) {
            // A frame's title rectangle must lie within the frame and be as wide as its text.
            EXPECT_LE(group->TitleRect().right, client.right) << row.control;
            EXPECT_LE(TextWidth(font, row.text), group->TitleRect().right - group->TitleRect().left)
                << row.control;
        } else if (auto* button = dynamic_cast<win32::SpeedButton*>(control);
                   button != nullptr && !button->Caption().empty()) {
            EXPECT_LE(TextWidth(font, button->Caption()), client.right) << row.control;
        }
    }
    // The freeware notice wraps into three lines, all within its label.
    HWND notice = Handle(w.Label11);
    RECT room;
    GetClientRect(notice, &room);
    const std::string text = WindowText(notice);
    EXPECT_TRUE(text.ends_with("issue tracker."));
    HDC dc = GetDC(notice);
    HGDIOBJ previous = SelectObject(dc, font);
    // With DT_CALCRECT, DrawTextA draws nothing and sets bottom to the height the wrapped text
    // needs within the label's width.
    RECT needed{0, 0, room.right, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(notice, dc);
    EXPECT_LE(needed.bottom, room.bottom);
    // More than two line heights means the text wraps into at least three lines.
    EXPECT_GT(needed.bottom, 2 * metrics.tmHeight);

    HWND pages = Handle(w.PageControl);
    for (int i = 0; i < 3; ++i) {
        RECT tab;
        SendMessageA(pages, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&tab));
        EXPECT_LE(TextWidth(font, WindowText(Handle(w.Control(i == 0   ? "Corvane"
                                                              : i == 1 ? "Settings"
                                                                       : "About")))),
                  tab.right - tab.left);
        // Each tab must also end above y 24, where the pages begin.
        EXPECT_LE(tab.bottom, 24);
    }
}

}  // namespace
}  // namespace corvane::test
