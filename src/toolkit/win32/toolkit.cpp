/*
 * Makes the form and its controls from the toolkit-neutral window description. CreateForm must
 * come first: it records the form, which owns every control made later, and the form's font
 * height, used by any control whose description gives none. CreateControl picks the native class
 * by the description's kind, makes the control on its parent's window and hands it to the form.
 * TranslateWindowMessage routes Tab to the form and the rest of the keyboard to IsDialogMessageA.
 */
#include "toolkit/win32/toolkit.h"

#include <commctrl.h>

#include "system/exception.h"
#include "toolkit/win32/checkbox.h"
#include "toolkit/win32/combobox.h"
#include "toolkit/win32/containers.h"
#include "toolkit/win32/drivebox.h"
#include "toolkit/win32/folderlistview.h"
#include "toolkit/win32/form.h"
#include "toolkit/win32/label.h"
#include "toolkit/win32/namelistview.h"
#include "toolkit/win32/pagecontrol.h"
#include "toolkit/win32/speedbutton.h"
#include "toolkit/win32/statusbar.h"

namespace corvane::win32 {

Toolkit::Toolkit(HWND owner) : owner_(owner) {
    // Brace initialisation fills dwSize, then dwICC; only the tab, bar and progress classes are
    // registered here.
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
}

std::unique_ptr<TForm> Toolkit::CreateForm(const FormDescription& description) {
    auto form = std::make_unique<Form>(description, owner_);
    form_ = form.get();
    formFontHeight_ = description.fontHeight;
    return form;
}

TControl& Toolkit::CreateControl(const ControlDescription& description, TControl& parent) {
    // The parent needs only a native window to create on; it need not be the form.
    auto* native = dynamic_cast<NativeControl*>(&parent);
    if (form_ == nullptr || native == nullptr) {
        throw Exception(std::string("No window to make the control ") + description.name + " on");
    }
    HWND on = native->Handle();
    // A fontHeight of 0 means the form's font height.
    HFONT font = WindowFont(description.fontHeight != 0 ? description.fontHeight : formFontHeight_);
    std::unique_ptr<TControl> control;
    switch (description.kind) {
        case ControlClass::StatusBar:
            control = std::make_unique<StatusBar>(description, on, font);
            break;
        case ControlClass::PageControl:
            control = std::make_unique<PageControl>(description, on, font);
            break;
        case ControlClass::TabSheet: {
            // A page needs a PageControl as its parent: it is made at that control's PageRect and
            // added as its last tab.
            auto* pages = dynamic_cast<PageControl*>(&parent);
            if (pages == nullptr) {
                throw Exception(std::string("The page ") + description.name +
                                " is not on a page control");
            }
            auto page = std::make_unique<TabSheet>(on, pages->PageRect(), description.text);
            pages->AddPage(*page, description.text);
            control = std::move(page);
            break;
        }
        case ControlClass::Panel:
            control = std::make_unique<Panel>(description, on);
            break;
        case ControlClass::Label:
            control = std::make_unique<Label>(description, on, font);
            break;
        case ControlClass::SpeedButton:
            control = std::make_unique<SpeedButton>(description, on, font);
            break;
        case ControlClass::CheckBox:
            control = std::make_unique<CheckBox>(description, on, font);
            break;
        case ControlClass::ComboBox:
            control = std::make_unique<ComboBox>(description, on, font);
            break;
        case ControlClass::ListBox:
        // A plain list box and a file list box both become a NameListView.
        case ControlClass::FileListBox:
            control = std::make_unique<NameListView>(description, on, font);
            break;
        case ControlClass::DirectoryListBox:
            control = std::make_unique<FolderListView>(description, on, font);
            break;
        case ControlClass::DriveComboBox:
            control = std::make_unique<DriveBox>(description, on, font);
            break;
        case ControlClass::GroupBox:
            control = std::make_unique<GroupBox>(description, on, font);
            break;
        case ControlClass::Image:
            control = std::make_unique<Image>(description, on);
            break;
    }
    // A kind the switch does not handle leaves control null, and a window that failed leaves a
    // null handle; both throw instead of adopting the control.
    if (control == nullptr || dynamic_cast<NativeControl&>(*control).Handle() == nullptr) {
        throw Exception(std::string("The control ") + description.name + " could not be made");
    }
    // The reference is taken before the unique_ptr moves into the form, which keeps the control
    // alive from then on.
    TControl& made = *control;
    form_->Adopt(std::move(control));
    return made;
}

bool TranslateWindowMessage(MSG& message) {
    if (message.hwnd == nullptr) {
        return false;
    }
    HWND top = GetAncestor(message.hwnd, GA_ROOT);
    // Messages for windows that are not under a Form are left for normal dispatch.
    auto* form = dynamic_cast<Form*>(Window::FromHandle(top));
    if (form == nullptr) {
        return false;
    }
    // A plain Tab or Shift+Tab, without Ctrl or Alt, goes to the form's own focus move;
    // GetKeyState is negative while a key is down, and MoveFocus's result decides whether the
    // message is consumed.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0) {
        return form->MoveFocus(GetKeyState(VK_SHIFT) < 0);
    }
    return IsDialogMessageA(top, &message) != FALSE;
}

}  // namespace corvane::win32
