/*
 * Builds a simple-mode status bar with a ProgressBar child at its right edge, hidden until a run
 * shows progress. The simple text lives both in text_ and in the native bar: SetSimpleText sends
 * it to the bar, and OnMessage answers WM_GETTEXT and WM_GETTEXTLENGTH from text_, so the window
 * text matches what is shown. ShownText reads back what the native bar itself holds.
 */
#include "toolkit/win32/statusbar.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::win32 {

// A progress bar with a text drawn over it.
class StatusBar::ProgressBar : public Window {
public:
    ProgressBar(HWND bar, HFONT font, int left, int top, int width, int height) : font_(font) {
        // Created without WS_VISIBLE; the status bar shows and hides it.
        CreateNative(PROGRESS_CLASSA, "", WS_CHILD | PBS_SMOOTH, 0, bar, left, top, width, height);
    }

    void Show(int ended, int total, const std::string& text) {
        // The range is at least 1, so a run with total 0 still sets a valid range; ended is
        // clamped into 0..range, so 7 of 5 shows full and -1 shows empty.
        const int range = std::max(total, 1);
        SendMessageA(Handle(), PBM_SETRANGE32, 0, range);
        SendMessageA(Handle(), PBM_SETPOS, std::min(std::max(ended, 0), range), 0);
        // The range and position are left to the native control, but the drawn text is repainted
        // only when it changes.
        if (text != text_) {
            text_ = text;
            InvalidateRect(Handle(), nullptr, TRUE);
        }
    }

    const std::string& Text() const { return text_; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_PAINT) {
            return Default(message, wParam, lParam);
        }
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        // The native control first paints the bar into this DC through WM_PRINTCLIENT, then the
        // text goes on top, centred on one line, with & drawn literally.
        Default(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
        RECT area;
        GetClientRect(Handle(), &area);
        HGDIOBJ previous = SelectObject(dc, font_);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &area,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, previous);
        EndPaint(Handle(), &paint);
        return 0;
    }

private:
    HFONT font_;
    std::string text_;
};

namespace {
constexpr int kProgressMargin = 2;
}  // namespace

StatusBar::StatusBar(const ControlDescription& description, HWND parent, HFONT font) {
    CreateNative(STATUSCLASSNAMEA, "",
                 WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0,
                 parent, description.left, description.top, description.width, description.height);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(Handle(), SB_SIMPLE, TRUE, 0);
    RECT area;
    GetClientRect(Handle(), &area);
    // The progress bar stands kProgressMargin pixels in from the right, top and bottom: in a
    // client area 400 wide and 20 high it sits at x 228, y 2, 170 wide and 16 high.
    progress_ = std::make_unique<ProgressBar>(
        Handle(), font, area.right - kProgressWidth - kProgressMargin, kProgressMargin,
        kProgressWidth, area.bottom - 2 * kProgressMargin);
}

StatusBar::~StatusBar() = default;

void StatusBar::SetSimpleText(const std::string& text) {
    text_ = text;
    SendMessageA(Handle(), SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text_.c_str()));
    // Screen readers announce a run's messages ("AAC Encoding ...", "Done
    // Encoding") as they change.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

// The common controls' windows are Unicode ones, so their messages come here
// with UTF-16 text: the simple text, in the system code page, is converted.
LRESULT StatusBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_GETTEXTLENGTH && message != WM_GETTEXT) {
        return Default(message, wParam, lParam);
    }
    // A Unicode window's caller expects wchar_t text, so length and text are counted after
    // conversion; for an ANSI window they are text_'s bytes.
    const bool unicode = IsWindowUnicode(Handle()) != FALSE;
    std::wstring wide;
    if (unicode) {
        // The first call only measures the UTF-16 length; the second fills the buffer.
        const int size = MultiByteToWideChar(CP_ACP, 0, text_.data(),
                                             static_cast<int>(text_.size()), nullptr, 0);
        wide.resize(static_cast<size_t>(size));
        MultiByteToWideChar(CP_ACP, 0, text_.data(), static_cast<int>(text_.size()), wide.data(),
                            size);
    }
    const size_t length = unicode ? wide.size() : text_.size();
    if (message == WM_GETTEXTLENGTH) {
        return static_cast<LRESULT>(length);
    }
    // A zero-sized or missing buffer gets nothing copied.
    if (wParam == 0 || lParam == 0) {
        return 0;
    }
    // At most wParam - 1 characters are copied, leaving room for the terminator: a buffer of 5
    // receives "Done" and a null, and 4 is returned.
    const size_t copied = std::min(length, static_cast<size_t>(wParam) - 1);
    if (unicode) {
        wide.copy(reinterpret_cast<wchar_t*>(lParam), copied);
        reinterpret_cast<wchar_t*>(lParam)[copied] = L'\0';
    } else {
        text_.copy(reinterpret_cast<char*>(lParam), copied);
        reinterpret_cast<char*>(lParam)[copied] = '\0';
    }
    return static_cast<LRESULT>(copied);
}

// The simple text is asked for as the part SB_SIMPLEID; Wine gives it back
// only as part 0.
std::string StatusBar::ShownText() const {
    // Part SB_SIMPLEID is tried first, then part 0; the first with a nonzero length wins, and when
    // both are empty the result is an empty string.
    for (const WPARAM part : {WPARAM{SB_SIMPLEID}, WPARAM{0}}) {
        // Only the low word holds the length; the high word carries the text's drawing type.
        const auto length = LOWORD(SendMessageA(Handle(), SB_GETTEXTLENGTHA, part, 0));
        if (length > 0) {
            // One more char for the terminator that SB_GETTEXTA writes.
            std::vector<char> text(static_cast<size_t>(length) + 1);
            SendMessageA(Handle(), SB_GETTEXTA, part, reinterpret_cast<LPARAM>(text.data()));
            return std::string(text.data());
        }
    }
    return {};
}

void StatusBar::ShowProgress(int ended, int total, const std::string& text) {
    progress_->Show(ended, total, text);
    // SW_SHOWNA shows the bar without activating it.
    ShowWindow(progress_->Handle(), SW_SHOWNA);
}

void StatusBar::HideProgress() {
    ShowWindow(progress_->Handle(), SW_HIDE);
}

HWND StatusBar::Progress() const {
    return progress_->Handle();
}

const std::string& StatusBar::ProgressText() const {
    return progress_->Text();
}

}  // namespace corvane::win32
