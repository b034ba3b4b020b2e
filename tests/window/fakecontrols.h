/*
 * Test doubles for the window's control interfaces, its toolkit and its application object. Each
 * fake keeps what the code under test sets in public fields that tests read back. The user-action
 * methods Choose, Type, Click and Pick change that state and then call the stored handler, as a
 * real control would. FakeToolkit makes the fake that matches each ControlDescription's kind and
 * records it by name, with its parent and its description. It hands ownership to the last form it
 * made, so CreateForm must run before any CreateControl. FakeApplication holds posted actions in a
 * queue and runs them on ProcessMessages.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "window/application.h"
#include "window/browsers.h"
#include "window/controls.h"
#include "window/description.h"
#include "window/namelist.h"
#include "window/toolkit.h"

namespace corvane::test {

// Controls that record what the window does with them, and let a test act as
// the user would: no toolkit behind them.
template <typename Interface>
class FakeControl : public Interface {
public:
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
    bool Visible() const override { return visible; }
    void SetVisible(bool value) override { visible = value; }

    // Controls start enabled and visible; FakeForm changes the visible start to hidden.
    bool enabled = true;
    bool visible = true;
};

using FakePlain = FakeControl<TControl>;

class FakeLabel : public FakeControl<TLabel> {
public:
    const std::string& Caption() const override { return caption; }
    void SetCaption(const std::string& text) override { caption = text; }
    // Keeps a non-owning pointer, so the focus control must outlive any test that reads
    // focusControl.
    void SetFocusControl(TControl& control) override { focusControl = &control; }

    std::string caption;
    TControl* focusControl = nullptr;
};

class FakeCheckBox : public FakeControl<TCheckBox> {
public:
    bool Checked() const override { return checked; }
    void SetChecked(bool value) override { checked = value; }

    bool checked = false;
};

class FakeComboBox : public FakeControl<TComboBox> {
public:
    int ItemIndex() const override { return index; }
    void SetItemIndex(int value) override {
        // An index outside the items becomes -1, which means no selection. For example,
        // SetItemIndex(5) with 4 items leaves index -1 and empty text.
        index = value >= 0 && value < static_cast<int>(items.size()) ? value : -1;
        // The text follows the selected item, so Text() matches what the box would show.
        text = index >= 0 ? items[static_cast<size_t>(index)] : "";
    }
    std::string Text() const override { return text; }
    int ItemCount() const override { return static_cast<int>(items.size()); }
    void AddItem(const std::string& item) override { items.push_back(item); }
    void SetOnChange(std::function<void()> handler) override { onChange = std::move(handler); }

    // The user chooses entry `value` from the list.
    void Choose(int value) {
        SetItemIndex(value);
        // Calls onChange unchecked, so a handler must be set before Choose or Type is used.
        onChange();
    }
    // The user edits the text field: no entry stays selected.
    void Type(const std::string& typed) {
        // Clears the selection before the handler runs, so the handler sees index -1 together with
        // the typed text.
        index = -1;
        text = typed;
        onChange();
    }

    std::vector<std::string> items;
    int index = -1;
    std::string text;
    std::function<void()> onChange;
};

class FakeSpeedButton : public FakeControl<TSpeedButton> {
public:
    void SetOnClick(std::function<void()> handler) override { onClick = std::move(handler); }
    // A click reaches only an enabled, visible button.
    void Click() {
        // A disabled or hidden button, or one with no handler, ignores the click.
        if (enabled && visible && onClick) {
            onClick();
        }
    }

    std::function<void()> onClick;
};

class FakeStatusBar : public FakeControl<TStatusBar> {
public:
    const std::string& SimpleText() const override { return text; }
    void SetSimpleText(const std::string& value) override { text = value; }
    void ShowProgress(int ended, int total, const std::string& shown) override {
        // Formats "ended/total shown". For example, 1, 2 and "x" give "1/2 x"; tests compare this
        // exact string.
        progress = std::to_string(ended) + "/" + std::to_string(total) + " " + shown;
    }
    void HideProgress() override { progress.clear(); }

    std::string text;
    std::string progress;  // empty while hidden
};

class FakePageControl : public FakeControl<TPageControl> {
public:
    int ActivePageIndex() const override { return index; }
    void SetActivePageIndex(int value) override { index = value; }

    int index = -1;
};

// Shows raise the show event each time the form turns visible; a close runs
// the close event and hides the form when the handler agrees.
class FakeForm : public FakeControl<TForm> {
public:
    // A form starts hidden, so its first SetVisible(true) counts as a showing and raises onShow.
    FakeForm() { visible = false; }

    void SetVisible(bool value) override {
        // Only a change from hidden to visible counts as a showing; setting true on a visible form
        // raises nothing.
        const bool showing = value && !visible;
        visible = value;
        if (showing && onShow) {
            onShow();
        }
    }
    void SetOnShow(std::function<void()> handler) override { onShow = std::move(handler); }
    void SetOnClose(std::function<bool()> handler) override { onClose = std::move(handler); }
    bool Close() override {
        // A handler that returns false refuses the close and leaves the form visible. With no
        // handler, the close always goes through.
        if (onClose && !onClose()) {
            return false;
        }
        visible = false;
        return true;
    }
    void SetTabOrder(const std::vector<TControl*>& order) override { tabOrder = order; }

    std::function<void()> onShow;
    std::function<bool()> onClose;
    std::vector<TControl*> tabOrder;
};

class FakeNameListView : public FakeControl<NameListView> {
public:
    void ShowNames(const std::vector<std::string>& shown,
                   const std::vector<EntryMark>& shownMarks) override {
        // Stores pointers to the caller's vectors, not copies, so later changes to them show
        // through names and marks. Those vectors must outlive the view.
        names = &shown;
        marks = &shownMarks;
    }
    void EntryMarked(int row) override { marked.push_back(row); }
    void MarksCleared() override { marked.clear(); }
    // Indexes flags without a range check, so the row must lie within the flags that EndReset
    // sized to the names.
    bool Selected(int index) const override { return flags[static_cast<size_t>(index)] != 0; }
    void SetSelected(int index, bool selected) override {
        flags[static_cast<size_t>(index)] = selected ? 1 : 0;
    }
    void SelectOnly(const std::vector<int>& rows) override {
        // Clears every flag, then sets only the given rows.
        flags.assign(flags.size(), 0);
        for (int row : rows) {
            flags[static_cast<size_t>(row)] = 1;
        }
    }
    int SelectedCount() const override {
        int count = 0;
        for (char flag : flags) {
            count += flag != 0 ? 1 : 0;
        }
        return count;
    }
    const std::vector<char>& SelectionFlags() const override { return flags; }
    int ItemIndex() const override { return current; }
    void SetItemIndex(int index) override { current = index; }

    void BeginReset() override {}
    // Takes the new selection and pads or cuts it to the number of shown names, then sets the
    // focus and keeps a row focused. ShowNames must have run first, because names is dereferenced
    // here.
    void EndReset(const std::vector<char>& selected, int focus) override {
        flags = selected;
        flags.resize(names->size(), 0);
        current = focus;
        KeepCurrent();
    }
    void BeginInsert(int) override {}
    void EndInsert(int row) override {
        // Inserts an unselected flag at the new row so that flags stay aligned with the names.
        flags.insert(flags.begin() + row, 0);
        KeepCurrent();
    }
    void BeginRemove(int) override {}
    void EndRemove(int row) override {
        // Drops the removed row's flag. A focus past the shortened list becomes -1, and
        // KeepCurrent then moves it to row 0 if any rows remain.
        flags.erase(flags.begin() + row);
        if (current >= static_cast<int>(names->size())) {
            current = -1;
        }
        KeepCurrent();
    }
    void SetOnDblClick(std::function<void()> handler) override { onDblClick = std::move(handler); }

    // A list box with entries always has a focused one.
    void KeepCurrent() {
        // For example, with 3 names and current 5, current becomes 0; with no names, it becomes
        // -1.
        if (current < 0 || current >= static_cast<int>(names->size())) {
            current = names->empty() ? -1 : 0;
        }
    }

    const std::vector<std::string>* names = nullptr;
    const std::vector<EntryMark>* marks = nullptr;
    std::vector<int> marked;  // the rows marked since the marks were last cleared
    // One char per shown name, nonzero while that row is selected.
    std::vector<char> flags;
    int current = -1;
    std::function<void()> onDblClick;
};

class FakeFolderListView : public FakeControl<FolderListView> {
public:
    void ShowEntries(const std::vector<FolderEntry>& shown, int focus) override {
        // Copies the entries, unlike the name list view, which keeps pointers.
        entries = shown;
        current = focus;
    }
    void SetOnOpen(std::function<void(int)> handler) override { onOpen = std::move(handler); }

    std::vector<FolderEntry> entries;
    int current = -1;
    std::function<void(int)> onOpen;
};

class FakeDriveBox : public FakeControl<DriveBoxView> {
public:
    void ShowEntries(const std::vector<DriveEntry>& shown) override { entries = shown; }
    int ItemIndex() const override { return index; }
    void SetItemIndex(int value) override { index = value; }
    void SetOnPick(std::function<void(int)> handler) override { onPick = std::move(handler); }

    // The user picks entry `value`.
    void Pick(int value) {
        // Sets the index before calling the handler, so the handler reads the picked index; onPick
        // must be set.
        index = value;
        onPick(value);
    }

    std::vector<DriveEntry> entries;
    int index = -1;
    std::function<void(int)> onPick;
};

// Makes the fakes and keeps every one by name; the form owns them, as a real
// window owns its controls.
class FakeToolkit : public Toolkit {
public:
    // Hands the form to the caller but keeps raw pointers to it and to the description. Both must
    // outlive any later use of formDescription or form.
    std::unique_ptr<TForm> CreateForm(const FormDescription& description) override {
        auto made = std::make_unique<OwningForm>();
        formDescription = &description;
        form = made.get();
        return made;
    }

    TControl& CreateControl(const ControlDescription& description, TControl& parent) override {
        // Only labels take the description's text here, as their first caption.
        std::unique_ptr<TControl> control = Make(description.kind);
        if (auto* label = dynamic_cast<FakeLabel*>(control.get())) {
            label->caption = description.text;
        }
        TControl& made = *control;
        // Ownership goes to the most recently made form, so form must already have been set by
        // CreateForm.
        form->owned.push_back(std::move(control));
        // A second control with the same name overwrites the three map entries, but the form keeps
        // owning both controls.
        controls[description.name] = &made;
        parents[description.name] = &parent;
        descriptions[description.name] = &description;
        return made;
    }

    // Returns an empty console factory.
    ConsoleFactory Consoles() override { return {}; }

    template <typename T>
    T& Get(const std::string& name) const {
        // Throws std::out_of_range for an unknown name and std::bad_cast when the control is not a
        // T.
        return dynamic_cast<T&>(*controls.at(name));
    }

    struct OwningForm : FakeForm {
        std::vector<std::unique_ptr<TControl>> owned;
    };

    const FormDescription* formDescription = nullptr;
    OwningForm* form = nullptr;
    std::map<std::string, TControl*> controls;
    std::map<std::string, TControl*> parents;
    std::map<std::string, const ControlDescription*> descriptions;

private:
    // ListBox and FileListBox share the name-list fake; the other named classes each get their own
    // fake.
    static std::unique_ptr<TControl> Make(ControlClass kind) {
        switch (kind) {
            case ControlClass::StatusBar:
                return std::make_unique<FakeStatusBar>();
            case ControlClass::PageControl:
                return std::make_unique<FakePageControl>();
            case ControlClass::Label:
                return std::make_unique<FakeLabel>();
            case ControlClass::SpeedButton:
                return std::make_unique<FakeSpeedButton>();
            case ControlClass::CheckBox:
                return std::make_unique<FakeCheckBox>();
            case ControlClass::ComboBox:
                return std::make_unique<FakeComboBox>();
            case ControlClass::ListBox:
            case ControlClass::FileListBox:
                return std::make_unique<FakeNameListView>();
            case ControlClass::DirectoryListBox:
                return std::make_unique<FakeFolderListView>();
            case ControlClass::DriveComboBox:
                return std::make_unique<FakeDriveBox>();
            case ControlClass::TabSheet:
            case ControlClass::Panel:
            case ControlClass::GroupBox:
            case ControlClass::Image:
                break;
        }
        // Tab sheets, panels, group boxes and images get the plain fake, which holds only the
        // enabled and visible state.
        return std::make_unique<FakePlain>();
    }
};

// The application object without a toolkit: it records the title, the
// minimizing and the beeps; message processing runs whatever a test queued.
class FakeApplication : public TApplication {
public:
    using TApplication::TApplication;

    std::string Title() const override { return title; }
    void SetTitle(const std::string& value) override { title = value; }
    void SetMainForm(TForm* form) override { mainForm = form; }
    TForm* MainForm() const override { return mainForm; }
    void Minimize() override { minimized = true; }
    void Restore() override { minimized = false; }
    void ProcessMessages() override {
        // Swaps the queue out before running it, so actions posted while it runs wait for the next
        // call rather than running in this loop.
        std::vector<std::function<void()>> pending;
        pending.swap(queued);
        for (const auto& message : pending) {
            message();
        }
    }
    // Ignores the notices, the timeout and the predicate, and runs the queued actions once.
    void WaitHandlingMessages(std::span<const EndNotice>, std::chrono::milliseconds,
                              const std::function<bool()>&) override {
        ProcessMessages();
    }
    void Post(std::function<void()> action) override { queued.push_back(std::move(action)); }
    void Run() override { ProcessMessages(); }
    void Beep() override { ++beeps; }
    void ShowTaskbarProgress(double fraction, int64_t count) override {
        // Keeps only the last fraction and count. HideTaskbarProgress empties it, so a test can
        // tell hidden progress from shown progress.
        taskbar = {fraction, count};
    }
    void HideTaskbarProgress() override { taskbar.reset(); }

    std::string title = kApplicationTitle;
    TForm* mainForm = nullptr;
    bool minimized = false;
    int beeps = 0;
    std::optional<std::pair<double, int64_t>> taskbar;
    std::vector<std::function<void()>> queued;
};

}  // namespace corvane::test
