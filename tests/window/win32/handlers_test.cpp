/*
 * Drives the real Win32 main window through window messages, as a user's clicks, keys and choices
 * would, and checks what reaches the settings record, the lists, the status bar and the store. The
 * fixture fills a music folder with three empty WAV files and a subfolder holding one more, and
 * stores that folder as LastDir, so the window's show step opens there. Each test starts the
 * window through the inherited Start, works its native handles, and pumps messages where a posted
 * message or an out-of-context event must be delivered before the check.
 */
#include "window/win32/mainwindow.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "toolkit/win32/drivebox.h"
#include "toolkit/win32/folderlistview.h"
#include "toolkit/win32/namelistview.h"
#include "toolkit/win32/statusbar.h"

namespace corvane::test {
namespace {

class Win32HandlersTest : public Win32WindowTest {
protected:
    void SetUp() override {
        Win32WindowTest::SetUp();
        // Three files give the file list its count of 3; the subfolder's d.wav shows only once
        // that folder is opened.
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            WriteFile(music.Child(name), "");
        }
        std::filesystem::create_directory(music.Child("sub"));
        WriteFile(music.Child("sub\\d.wav"), "");
        // Only LastDir differs from the first-run values, so any other change a test sees comes
        // from its own actions.
        StoredSettings stored;
        stored.lastDir = music.Path();
        WriteStore(stored);
    }

    TempDir music;
};

// The user's choices on the settings page reach the record; the program's
// own selections raise no change.
TEST_F(Win32HandlersTest, SettingsPageChoicesGoIntoTheRecord) {
    TAacMain& w = Start();
    struct PriorityCase {
        int index;
        int32_t priorityClass;
    };
    // Ends on index 1, so the priority the later assertions rely on is back at its first-run
    // value.
    for (const PriorityCase c : {PriorityCase{3, 256}, {0, 64}, {1, 32}}) {
        Choose(Handle(w.PriorityBox), c.index);
        EXPECT_EQ(Cfg().PriorityIndex, c.index);
        EXPECT_EQ(Cfg().Priority, c.priorityClass);
    }
    Choose(Handle(w.BitrateBox), 0);
    EXPECT_EQ(Cfg().BitrateIndex, 0);
    // Index 0's stored text carries two trailing spaces, and the comparison is exact.
    EXPECT_EQ(Cfg().Bitrate, "32000  ");
    // Selections set by the program itself: the record still holds bitrate index 0 and priority
    // index 1 from the choices above.
    w.BitrateBox->SetItemIndex(5);
    w.PriorityBox->SetItemIndex(2);
    EXPECT_EQ(Cfg().BitrateIndex, 0);
    EXPECT_EQ(Cfg().PriorityIndex, 1);

    // A typed letter leaves no entry selected, even one the text begins; a
    // choice from the list selects again.
    ASSERT_EQ(w.EncoderBox->ItemIndex(), 1);
    // Keystrokes go to the drop-down's edit child, which GetComboBoxInfo returns as hwndItem;
    // EM_SETSEL 0, -1 selects all its text so the typed H replaces it.
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(Handle(w.EncoderBox), &parts));
    SendMessageA(parts.hwndItem, EM_SETSEL, 0, -1);
    SendMessageA(parts.hwndItem, WM_CHAR, 'H', 1);
    PumpMessages();
    EXPECT_EQ(w.EncoderBox->Text(), "H");
    EXPECT_EQ(w.EncoderBox->ItemIndex(), -1);
    EXPECT_EQ(Cfg().Encoder, -1);
    Choose(Handle(w.EncoderBox), 0);
    EXPECT_EQ(Cfg().Encoder, 0);
    EXPECT_EQ(w.EncoderBox->Text(), "Homeboy");
    EXPECT_TRUE(dialogs.errorBoxes.empty());
}

// The list buttons and double clicks, as the user works them. A press that
// leaves the button before the release is no click.
TEST_F(Win32HandlersTest, ListButtonsAndDoubleClicksMoveNames) {
    TAacMain& w = Start();
    HWND files = Handle(w.FileListBox);
    HWND encode = Handle(w.DestList);
    ASSERT_EQ(SendMessageA(files, LB_GETCOUNT, 0, 0), 3);
    // Entries 0 and 2 are selected, and the change is reported as the list itself would report it.
    SendMessageA(files, LB_SETSEL, TRUE, 0);
    SendMessageA(files, LB_SETSEL, TRUE, 2);
    Notify(files, LBN_SELCHANGE);
    // Pressed and released over the button with the mouse; the focus stays put.
    SetForegroundWindow(FormHandle());
    SetFocus(files);
    SendMessageA(Handle(w.AddFileBtn), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(Handle(w.AddFileBtn), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), files);
    EXPECT_EQ(w.DestList->Items(), (std::vector<std::string>{"a.wav", "c.wav"}));
    EXPECT_EQ(SendMessageA(encode, LB_GETCOUNT, 0, 0), 2);

    // Released at x 40 rather than where it was pressed; the encode list keeps both names, so no
    // click happened.
    SendMessageA(Handle(w.RemoveAllBtn), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(Handle(w.RemoveAllBtn), WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
    EXPECT_EQ(w.DestList->Count(), 2);
    Click(Handle(w.RemoveAllBtn));
    EXPECT_EQ(SendMessageA(encode, LB_GETCOUNT, 0, 0), 0);
    // An index of -1 clears every selection, so the double click alone decides what moves: entry
    // 1, b.wav.
    SendMessageA(files, LB_SETSEL, FALSE, -1);
    DoubleClickEntry(files, 1);
    EXPECT_EQ(w.DestList->Items(), std::vector<std::string>{"b.wav"});

    Click(Handle(w.AddAllBtn));
    EXPECT_EQ(w.DestList->Items(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    SendMessageA(encode, LB_SETSEL, FALSE, -1);
    SendMessageA(encode, LB_SETSEL, TRUE, 1);
    // Only entry 1 is selected, so Remove takes b.wav and leaves the list with nothing selected.
    Click(Handle(w.RemoveBtn));
    EXPECT_EQ(w.DestList->Items(), (std::vector<std::string>{"a.wav", "c.wav"}));
    EXPECT_EQ(SendMessageA(encode, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(w.DestList->SelectedCount(), 0);
    SendMessageA(encode, LB_SETSEL, FALSE, -1);
    DoubleClickEntry(encode, 0);
    EXPECT_EQ(w.DestList->Items(), std::vector<std::string>{"c.wav"});
}

// A double click on a folder, or Enter on the focused one, opens it: the
// file list follows and the encode list empties.
TEST_F(Win32HandlersTest, FolderListOpensByDoubleClickAndByEnter) {
    TAacMain& w = Start();
    Click(Handle(w.AddAllBtn));
    HWND folders = Handle(w.DirectoryListBox);
    // Index of the folder entry with that name, or -1 when none has it.
    const auto entryNamed = [&](const std::string& name) {
        const auto& entries = w.DirectoryListBox->Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int sub = entryNamed("sub");
    ASSERT_GE(sub, 0);
    EXPECT_EQ(SendMessageA(folders, LB_GETCOUNT, 0, 0),
              static_cast<LRESULT>(w.DirectoryListBox->Entries().size()));
    EXPECT_EQ(SendMessageA(folders, LB_GETCURSEL, 0, 0), w.DirectoryListBox->CurrentEntry());
    DoubleClickEntry(folders, sub);
    // Opening a folder refills the file list, empties the encode list and stores the new folder as
    // LastDir in the record.
    EXPECT_EQ(w.DirectoryListBox->Directory(), music.Child("sub"));
    EXPECT_EQ(w.FileListBox->Items(), std::vector<std::string>{"d.wav"});
    EXPECT_EQ(w.DestList->Count(), 0);
    EXPECT_EQ(Cfg().LastDir, music.Child("sub"));

    // The entry above the current one is the one that leads back to the music folder, as the check
    // after Enter shows.
    const int up = w.DirectoryListBox->CurrentEntry() - 1;
    SetForegroundWindow(FormHandle());
    SetFocus(folders);
    EXPECT_EQ(GetFocus(), folders);
    // Posted and pumped, so the key travels through the message loop as typed input does.
    PostMessageA(folders, WM_KEYDOWN, VK_UP, 0);
    PumpMessages();
    EXPECT_EQ(SendMessageA(folders, LB_GETCARETINDEX, 0, 0), up);
    PostMessageA(folders, WM_KEYDOWN, VK_RETURN, 0);
    PumpMessages();
    EXPECT_EQ(w.DirectoryListBox->Directory(), music.Path());
    EXPECT_EQ(w.FileListBox->Count(), 3);
}

// The drive selector lists the drive table with the shell's icons and starts
// on the current folder's drive; a pick of that drive keeps the folder.
TEST_F(Win32HandlersTest, DriveSelectorListsTheDrivesWithIcons) {
    TAacMain& w = Start();
    HWND drives = Handle(w.DriveComboBox);
    // The drive selector's native box, whose drive table the combo box must list entry for entry.
    const auto& box = Native<win32::DriveBox>(&w.DriveComboBox->View());
    ASSERT_FALSE(box.Entries().empty());
    EXPECT_EQ(SendMessageA(drives, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(box.Entries().size()));
    const int current = static_cast<int>(SendMessageA(drives, CB_GETCURSEL, 0, 0));
    ASSERT_GE(current, 0);
    EXPECT_EQ(w.DriveComboBox->EntryDrive(current), w.DriveComboBox->Drive());
    // Picking the drive already shown must leave the folder where it is and raise no error box.
    Choose(drives, current);
    EXPECT_EQ(w.DirectoryListBox->Directory(), music.Path());
    EXPECT_TRUE(dialogs.errorBoxes.empty());
}

// A click on a tab shows its page alone.
TEST_F(Win32HandlersTest, TabsSwitchThePages) {
    TAacMain& w = Start();
    HWND tabs = Handle(w.PageControl);
    for (int index : {2, 1, 0}) {
        // TCM_SETCURSEL sends no TCN_SELCHANGE of its own, so the test builds the notification and
        // sends it to the tabs' parent, as a click would; the order 2, 1, 0 makes each step a real
        // change.
        SendMessageA(tabs, TCM_SETCURSEL, index, 0);
        NMHDR change{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)),
                     static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(GetParent(tabs), WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
        EXPECT_EQ(w.PageControl->ActivePageIndex(), index);
        EXPECT_EQ(w.Corvane->Visible(), index == 0);
        EXPECT_EQ(w.Settings->Visible(), index == 1);
        EXPECT_EQ(w.About->Visible(), index == 2);
    }
}

// Showing runs the show step once; the close button stores the settings and
// hides the window.
TEST_F(Win32HandlersTest, ShowAndCloseThroughTheWindowsMessages) {
    // Not shown yet, so no show step has run and there is no settings record.
    TAacMain& w = Start(false);
    EXPECT_EQ(w.SettingsRecord(), nullptr);
    // The show step runs from the window's own show message: it creates the record and lists the
    // three files of the stored folder.
    ShowWindow(FormHandle(), SW_SHOW);
    PumpMessages();
    ASSERT_NE(w.SettingsRecord(), nullptr);
    EXPECT_EQ(w.FileListBox->Count(), 3);
    Choose(Handle(w.PriorityBox), 3);
    // Closing stores the record and drops it, so the priority chosen just before is what the store
    // now holds.
    SendMessageA(FormHandle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(FormHandle()));
    EXPECT_EQ(w.SettingsRecord(), nullptr);
    EXPECT_EQ(ReadStore().priorityIndex, 3);
}

// Tens of thousands of names fill the encode list at once; marks show with
// their state as the entry's tooltip.
TEST_F(Win32HandlersTest, LargeEncodeListFillsAtOnceAndShowsMarks) {
    TAacMain& w = Start();
    std::vector<std::string> names;
    // Names from track100000.wav to track149999.wav.
    for (int i = 0; i < 50000; ++i) {
        names.push_back("track" + std::to_string(100000 + i) + ".wav");
    }
    // The two seconds cover the fill, the selection and the pumping of every message they cause.
    const auto started = std::chrono::steady_clock::now();
    w.DestList->AddNames(names);
    w.DestList->SelectOnly({0, 1, 2, 49999});
    PumpMessages();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    HWND encode = Handle(w.DestList);
    EXPECT_EQ(SendMessageA(encode, LB_GETCOUNT, 0, 0), 50000);
    EXPECT_EQ(SendMessageA(encode, LB_GETSELCOUNT, 0, 0), 4);
    EXPECT_TRUE(w.DestList->Selected(49999));
    EXPECT_EQ(w.DestList->ItemIndex(), 0);

    // A failed mark reads "failed: " followed by its detail; a done mark with an empty detail
    // reads "done"; an unmarked entry reads nothing.
    w.DestList->MarkEntry(1, EntryMark{EntryState::Failed, "exit code 2"});
    w.DestList->MarkEntry(2, EntryMark{EntryState::Done, ""});
    auto& view = Native<win32::NameListView>(&w.DestList->View());
    EXPECT_EQ(view.StateText(0), "");
    EXPECT_EQ(view.StateText(1), "failed: exit code 2");
    EXPECT_EQ(view.StateText(2), "done");
    // The tooltip tells the state of the entry under the pointer.
    RECT item;
    // A point 20 px in and 3 px down from row 1's top left lies inside that row, so the tooltip
    // must show row 1's state.
    SendMessageA(encode, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    SendMessageA(encode, WM_MOUSEMOVE, 0, MAKELPARAM(item.left + 20, item.top + 3));
    char tip[80] = {};
    TOOLINFOA tool{};
    // The tool is looked up by the list's own handle in both hwnd and uId.
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = encode;
    tool.uId = reinterpret_cast<UINT_PTR>(encode);
    tool.lpszText = tip;
    SendMessageA(view.Tooltip(), TTM_GETTEXTA, sizeof tip, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(tip, "failed: exit code 2");
    // Screen readers' list box proxies read each entry as LB_GETTEXT gives it.
    const auto entryText = [encode](int row) {
        const auto length = SendMessageA(encode, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
        if (length == LB_ERR) {
            return std::string("(none)");
        }
        std::string text(static_cast<size_t>(length) + 1, '?');
        EXPECT_EQ(SendMessageA(encode, LB_GETTEXT, static_cast<WPARAM>(row),
                               reinterpret_cast<LPARAM>(text.data())),
                  length);
        EXPECT_EQ(text.back(), '\0');
        text.pop_back();
        return text;
    };
    EXPECT_EQ(entryText(0), "track100000.wav");
    EXPECT_EQ(entryText(1), "track100001.wav, failed: exit code 2");
    EXPECT_EQ(entryText(2), "track100002.wav, done");
    EXPECT_EQ(entryText(50000), "(none)");
    // After row 0 is deleted, the test expects row 0, which now holds the name that was marked
    // failed, to show no state.
    w.DestList->Delete(0);
    EXPECT_EQ(SendMessageA(encode, LB_GETCOUNT, 0, 0), 49999);
    EXPECT_EQ(view.StateText(0), "");
}

// File-scope because a WinEvent callback is a plain function with no user pointer; each test
// clears it before hooking.
std::vector<HWND> namesChanged;

// Records the window of every name-change event raised in this process while the hook is set.
void CALLBACK RecordNameChange(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
    namesChanged.push_back(window);
}

// The run's progress shows in the status bar's right part, and goes with the
// run; each new message is announced to screen readers as a change of name.
TEST_F(Win32HandlersTest, StatusBarShowsTextAndProgress) {
    TAacMain& w = Start();
    auto& bar = Native<win32::StatusBar>(w.StatusBar);
    namesChanged.clear();
    // Out-of-context events arrive through this thread's message queue, so the pump must run
    // before the hook is removed.
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr,
                        &RecordNameChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    w.SetStatusText("AAC Encoding a.wav");
    PumpMessages();
    UnhookWinEvent(hook);
    EXPECT_NE(std::find(namesChanged.begin(), namesChanged.end(), Handle(w.StatusBar)),
              namesChanged.end());
    // The text is checked in the status bar object, in what the native bar draws and in its window
    // text.
    EXPECT_EQ(w.StatusBar->SimpleText(), "AAC Encoding a.wav");
    EXPECT_EQ(bar.ShownText(), "AAC Encoding a.wav");
    char windowText[64] = {};
    GetWindowTextA(Handle(w.StatusBar), windowText, sizeof windowText);
    EXPECT_STREQ(windowText, "AAC Encoding a.wav");
    EXPECT_FALSE(IsWindowVisible(bar.Progress()));
    w.StatusBar->ShowProgress(3, 10, "3 of 10, 0:42 left");
    EXPECT_TRUE(IsWindowVisible(bar.Progress()));
    EXPECT_EQ(SendMessageA(bar.Progress(), PBM_GETPOS, 0, 0), 3);
    // With FALSE, PBM_GETRANGE returns the high limit of the range, here 10.
    EXPECT_EQ(SendMessageA(bar.Progress(), PBM_GETRANGE, FALSE, 0), 10);
    EXPECT_EQ(bar.ProgressText(), "3 of 10, 0:42 left");
    const RECT place = PlaceIn(bar.Progress(), Handle(w.StatusBar));
    EXPECT_EQ(place.right - place.left, win32::StatusBar::kProgressWidth);
    // The progress ends within the 482 pixel client width the window has.
    EXPECT_LE(place.right, 482);
    w.StatusBar->HideProgress();
    EXPECT_FALSE(IsWindowVisible(bar.Progress()));
}

}  // namespace
}  // namespace corvane::test
