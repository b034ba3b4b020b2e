#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane {

// The controls of the window as the window uses them. Each toolkit implements
// them with one small class per native control; the window describes, creates
// (through a Toolkit) and drives them, and never sees the toolkit behind them.
// Texts are bytes. Event handlers run on the user-interface thread and must
// let nothing escape (the window installs guarded ones).

class TControl {
public:
    virtual ~TControl() = default;

    // The control's own Enabled and Visible properties, whatever its parents'.
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
};

class TLabel : public TControl {
public:
    virtual const std::string& Caption() const = 0;
    // A label grows with a caption wider than the width it was described with.
    virtual void SetCaption(const std::string& caption) = 0;
    // The control the label names: its mnemonic moves the focus there, and
    // accessibility tools read the label as that control's name.
    virtual void SetFocusControl(TControl& control) = 0;
};

class TCheckBox : public TControl {
public:
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
};

// A combo box whose change event is raised by the user only: choosing an entry
// and, for an editable one, every edit of its text field, which also clears the
// selected entry. Selecting from the program raises nothing.
class TComboBox : public TControl {
public:
    // The selected entry's position, or -1.
    virtual int ItemIndex() const = 0;
    // A position that names no entry leaves the box without a selection.
    virtual void SetItemIndex(int index) = 0;
    // The shown text: the text field's when editable, else the selected entry's.
    virtual std::string Text() const = 0;
    virtual int ItemCount() const = 0;
    virtual void AddItem(const std::string& text) = 0;
    virtual void SetOnChange(std::function<void()> handler) = 0;
};

class TSpeedButton : public TControl {
public:
    virtual void SetOnClick(std::function<void()> handler) = 0;
};

class TStatusBar : public TControl {
public:
    virtual const std::string& SimpleText() const = 0;
    virtual void SetSimpleText(const std::string& text) = 0;
    // A run's progress in the bar's right part: `ended` of `total`, with `text`
    // ("3 of 10, 0:42 left") on it; the simple text keeps the rest.
    virtual void ShowProgress(int ended, int total, const std::string& text) = 0;
    virtual void HideProgress() = 0;
};

class TPageControl : public TControl {
public:
    virtual int ActivePageIndex() const = 0;
    virtual void SetActivePageIndex(int index) = 0;
};

// Controls that the window only places: they take part in its layout and tab
// order, and nothing is asked of them beyond TControl.
using TTabSheet = TControl;
using TPanel = TControl;
using TGroupBox = TControl;
using TImage = TControl;

// The window itself. It owns every control created on it. Its show event comes
// each time it turns from hidden to shown; its close event when the user (or
// Close) asks it to close, and the handler says whether it closes.
class TForm : public TControl {
public:
    virtual void SetOnShow(std::function<void()> handler) = 0;
    virtual void SetOnClose(std::function<bool()> handler) = 0;
    // Asks the window to close, as the user's close button does; true when it closed.
    virtual bool Close() = 0;
    // The keyboard order through the window's controls; those that take no focus
    // are passed over.
    virtual void SetTabOrder(const std::vector<TControl*>& order) = 0;
};

}  // namespace corvane
