#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace corvane {

// The window's description, as data: the window itself and each of its
// controls with class, parent, place, size, texts, hint, tab order and first
// state. The window is built from it (TAacMain) by a toolkit, which gives each
// class its native control. Places and sizes are pixels at 96 dpi, relative to
// the client area of the parent.

enum class ControlClass {
    StatusBar,
    PageControl,
    TabSheet,
    Panel,
    Label,
    SpeedButton,
    CheckBox,
    ComboBox,
    ListBox,
    FileListBox,
    DirectoryListBox,
    DriveComboBox,
    GroupBox,
    Image,
};

// The pictures of the window; each toolkit draws them.
enum class Picture {
    None,
    AddFileBtn,
    AddAllBtn,
    RemoveAllBtn,
    RemoveBtn,
    EncodeBtn,
    KillEncode,
    ProgramIcon,
};

enum class Bevel { None, Raised, Lowered };

enum class ComboStyle {
    DropDown,      // editable text field with a drop-down list
    DropDownList,  // a choice from the list only, no typing
};

// The choice table whose entries a combo box lists.
enum class Choices { None, Encoders, Bitrates, Priorities, EncoderCounts };

struct ControlDescription {
    const char* name;
    ControlClass kind;
    const char* parent;  // a control described before, or the window
    int left;
    int top;
    int width;
    int height;
    // The caption: a label's or check box's text, a group box's title, a page's
    // tab, a button's caption. Empty for none.
    const char* text = "";
    const char* hint = "";
    bool showHint = true;
    // Among the controls of the same parent; -1 for a control that takes no part.
    int tabOrder = -1;
    bool visible = true;
    bool checked = false;
    // The selected entry of a combo box (-1: none), the active page of pages.
    int index = -1;
    bool flat = false;
    // A speed button's two-image glyph, or an image's picture, stretched.
    Picture picture = Picture::None;
    // The font's pixel height; 0 for the window's.
    int fontHeight = 0;
    bool centred = false;
    bool wordWrap = false;
    ComboStyle style = ComboStyle::DropDown;
    Choices choices = Choices::None;
    Bevel outerBevel = Bevel::None;
    Bevel innerBevel = Bevel::None;
    // The control a label names (its focus control).
    const char* focusControl = "";
    // The name accessibility tools give the control, where no label names it.
    const char* accessibleName = "";
};

struct FormDescription {
    const char* name;
    const char* caption;
    int left;
    int top;
    int clientWidth;
    int clientHeight;
    int fontHeight;
    Picture icon;
};

inline constexpr FormDescription kMainForm{
    "AacMain", "Corvane v0.5 Frontend for AAC Encoder (Homboy & Tavrin/Quartex)",
    201,       106,
    482,       396,
    11,        Picture::ProgramIcon,
};

// The controls in the order they are created: every parent before its children.
std::span<const ControlDescription> MainWindowControls();

// The description of the control named `name`; nullptr when there is none.
const ControlDescription* FindControl(std::string_view name);

// The keyboard order through the controls of the window: depth first from the
// window, the controls of each parent in their tab order, the pages of a page
// control in page order. Only controls with a tab order and pages take part.
std::vector<const ControlDescription*> TabSequence();

// The entries of a choice table. EncoderCounts: "1" up to the processors, at
// most kMaxParallel.
std::vector<std::string> ChoiceEntries(Choices choices);

inline constexpr const char* kBrowseFolderTitle = "Select Encoder Directory";

}  // namespace corvane
