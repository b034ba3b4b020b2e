#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "window/description.h"

#include <windows.h>

#include "toolkit/win32/combobox.h"
#include "toolkit/win32/form.h"
#include "toolkit/win32/label.h"
#include "toolkit/win32/namelistview.h"
#include "toolkit/win32/nativecontrol.h"
#include "toolkit/win32/toolkit.h"

namespace corvane::test {
namespace {

// Controls made one at a time on a window of their own.
class Win32ControlsTest : public ::testing::Test {
protected:
    template <typename T>
    T& Make(const ControlDescription& description) {
        return dynamic_cast<T&>(toolkit.CreateControl(description, *form));
    }

    win32::Toolkit toolkit;
    std::unique_ptr<TForm> form = toolkit.CreateForm(kMainForm);
};

const ControlDescription kList{.name = "List",
                               .kind = ControlClass::ListBox,
                               .parent = "AacMain",
                               .left = 8,
                               .top = 8,
                               .width = 120,
                               .height = 200};

// The list box keeps each entry's selection and the focus through inserts,
// removals and resets as the list tells them, the first entry taking the
// focus whenever there are entries and none has it.
TEST_F(Win32ControlsTest, NameListViewKeepsSelectionAndFocusThroughChanges) {
    auto& view = Make<win32::NameListView>(kList);
    std::vector<std::string> names;
    const std::vector<EntryMark> marks;
    view.ShowNames(names, marks);
    EXPECT_EQ(view.ItemIndex(), -1);

    names = {"b", "d"};
    view.BeginReset();
    view.EndReset({1, 0, 1}, -1);
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view.SelectionFlags(), (std::vector<char>{1, 0}));
    EXPECT_EQ(view.ItemIndex(), 0);

    view.SetItemIndex(1);
    names.insert(names.begin(), "a");
    view.BeginInsert(0);
    view.EndInsert(0);
    EXPECT_EQ(view.SelectionFlags(), (std::vector<char>{0, 1, 0}));
    EXPECT_EQ(view.ItemIndex(), 2);

    view.SelectOnly({0, 2});
    EXPECT_EQ(view.SelectedCount(), 2);
    EXPECT_EQ(view.SelectionFlags(), (std::vector<char>{1, 0, 1}));
    view.BeginRemove(0);
    names.erase(names.begin());
    view.EndRemove(0);
    EXPECT_EQ(view.SelectionFlags(), (std::vector<char>{0, 1}));
    EXPECT_EQ(view.SelectedCount(), 1);
    EXPECT_EQ(view.ItemIndex(), 1);
    view.BeginRemove(1);
    names.pop_back();
    view.EndRemove(1);
    EXPECT_EQ(view.ItemIndex(), 0);

    names.clear();
    view.BeginReset();
    view.EndReset({}, -1);
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(view.ItemIndex(), -1);
    EXPECT_EQ(view.SelectedCount(), 0);
}

// The change event comes from the user's choice and edit only; a position
// that names no entry leaves the box without a selection and without text.
TEST_F(Win32ControlsTest, ComboBoxChangesComeFromTheUserOnly) {
    struct Case {
        ComboStyle style;
        int edits;  // change events a typed letter raises
    };
    for (const Case c : {Case{ComboStyle::DropDownList, 0}, Case{ComboStyle::DropDown, 1}}) {
        ControlDescription description{.name = "Box",
                                       .kind = ControlClass::ComboBox,
                                       .parent = "AacMain",
                                       .left = 8,
                                       .top = 8,
                                       .width = 105,
                                       .height = 21};
        description.style = c.style;
        auto& box = Make<win32::ComboBox>(description);
        int changes = 0;
        box.SetOnChange([&] { ++changes; });
        for (const char* entry : {"Low", "Normal", "High"}) {
            box.AddItem(entry);
        }
        box.SetItemIndex(1);
        EXPECT_EQ(box.Text(), "Normal");
        box.SetItemIndex(7);
        EXPECT_EQ(box.ItemIndex(), -1);
        EXPECT_EQ(box.Text(), "");
        EXPECT_EQ(changes, 0);

        SendMessageA(box.Handle(), CB_SETCURSEL, 2, 0);
        SendMessageA(GetParent(box.Handle()), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(box.Handle()), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box.Handle()));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(box.Text(), "High");

        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        GetComboBoxInfo(box.Handle(), &parts);
        if (parts.hwndItem != nullptr && parts.hwndItem != box.Handle()) {
            SendMessageA(parts.hwndItem, EM_SETSEL, 0, -1);
            SendMessageA(parts.hwndItem, WM_CHAR, 'N', 1);
            EXPECT_EQ(box.Text(), "N");
            EXPECT_EQ(box.ItemIndex(), -1);
        }
        EXPECT_EQ(changes, 1 + c.edits);
        DestroyWindow(box.Handle());
    }
}

// The show event runs before the window appears, so what it puts into the
// controls is in the window's first picture; each later showing raises it
// again, and a hidden window's own hiding raises nothing.
TEST_F(Win32ControlsTest, FormShowEventComesBeforeTheWindowAppears) {
    HWND handle = dynamic_cast<win32::NativeControl&>(*form).Handle();
    std::vector<bool> visibleAtShow;
    form->SetOnShow([&] { visibleAtShow.push_back(IsWindowVisible(handle) != FALSE); });
    form->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(handle));
    form->SetVisible(true);
    form->SetVisible(false);
    form->SetVisible(false);
    form->SetVisible(true);
    EXPECT_EQ(visibleAtShow, (std::vector<bool>{false, false}));
}

// A label grows with a wider caption, a centred one evenly on both sides, and
// goes back to its described width with a caption that fits.
TEST_F(Win32ControlsTest, LabelGrowsWithItsCaption) {
    for (const bool centred : {false, true}) {
        ControlDescription description{.name = "Label",
                                       .kind = ControlClass::Label,
                                       .parent = "AacMain",
                                       .left = 100,
                                       .top = 8,
                                       .width = 40,
                                       .height = 13,
                                       .text = "None"};
        description.centred = centred;
        auto& label = Make<win32::Label>(description);
        const auto place = [&] {
            RECT at;
            GetWindowRect(label.Handle(), &at);
            MapWindowPoints(nullptr, GetParent(label.Handle()), reinterpret_cast<POINT*>(&at), 2);
            return at;
        };
        EXPECT_EQ(place().right - place().left, 40);
        const std::string wide = "C:\\Program Files\\Encoders\\Quartex";
        label.SetCaption(wide);
        const int needed =
            win32::TextExtent(label.Font(), wide.c_str(), static_cast<int>(wide.size())).cx;
        ASSERT_GT(needed, 40);
        EXPECT_EQ(place().right - place().left, needed);
        if (centred) {
            EXPECT_LE(std::abs(place().left + place().right - (2 * 100 + 40)), 1);
        } else {
            EXPECT_EQ(place().left, 100);
        }
        label.SetCaption("None");
        EXPECT_EQ(place().left, 100);
        EXPECT_EQ(place().right - place().left, 40);
        DestroyWindow(label.Handle());
    }
}

}  // namespace
}  // namespace corvane::test
