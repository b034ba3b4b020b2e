/*
 * Holds the main window's layout as one constant table of control descriptions and answers three
 * queries over it. Small builder functions fill the repeated fields of list buttons, browse
 * buttons, About lines and plain controls, so each table entry states only what differs. The table
 * lists each parent before its children, which the window builder relies on when it creates
 * controls in table order. TabSequence walks the table recursively from the form's name to get the
 * keyboard order, FindControl searches it by name, and ChoiceEntries turns a combo box's Choices
 * tag into the strings the box lists.
 */
#include "window/description.h"

#include <algorithm>
#include <array>
#include <string>
#include <thread>

#include "settings/aacconfig.h"
#include "settings/choices.h"

namespace corvane {

namespace {

using C = ControlClass;

// Pixel height for the two headline labels; the form's own font height is 11 (kMainForm), which
// any entry with fontHeight 0 keeps.
constexpr int kLargeFont = 19;

// A flat list button between the file list and the encode list.
constexpr ControlDescription ListButton(const char* name, int top, const char* hint,
                                        Picture picture) {
    // Left 296 puts the 32-pixel button in the gap between FileListBox, which ends at 152 + 137 =
    // 289, and DestList at 336. No tab order is set, so these buttons stay at -1 and never appear
    // in TabSequence.
    return {.name = name,
            .kind = C::SpeedButton,
            .parent = "Corvane",
            .left = 296,
            .top = top,
            .width = 32,
            .height = 32,
            .hint = hint,
            .flat = true,
            .picture = picture};
}

// A framed ".." button beside a folder's group box.
constexpr ControlDescription BrowseButton(const char* name, int top) {
    // Left 440 lies right of the group boxes, whose right edge is 176 + 249 = 425. Callers pass a
    // top 8 pixels below their box's top, e.g. 64 for GroupBox1 at 56. The tab order stays -1, so
    // the buttons are reached by mouse only.
    return {.name = name,
            .kind = C::SpeedButton,
            .parent = "Settings",
            .left = 440,
            .top = top,
            .width = 25,
            .height = 25,
            .text = ".."};
}

// Callers pick left so the line centres on Panel1's 474-pixel width, about (474 - width) / 2:
// Label9 is 53 wide, (474 - 53) / 2 = 210.5, and it stands at 211.
constexpr ControlDescription AboutLine(const char* name, int left, int top, int width, int height,
                                       const char* text) {
    return {.name = name,
            .kind = C::Label,
            .parent = "Panel1",
            .left = left,
            .top = top,
            .width = width,
            .height = height,
            .text = text,
            .centred = true};
}

// For controls that need only class, parent, geometry and an optional caption. Every other field
// keeps its default, so a Plain control has tab order -1 and is left out of TabSequence unless it
// is a tab sheet.
constexpr ControlDescription Plain(const char* name, C kind, const char* parent, int left, int top,
                                   int width, int height, const char* text = "") {
    return {.name = name,
            .kind = kind,
            .parent = parent,
            .left = left,
            .top = top,
            .width = width,
            .height = height,
            .text = text};
}

// Order matters: each entry's parent is the form or a name listed above it, because the window
// creates controls in this order and looks each parent up as it goes. Vertically PageControl (0 to
// 336), ButtonPanel (336 to 377) and StatusBar (377 to 396) fill kMainForm's 482 by 396 client
// area. EncodeBtn and KillEncode share one rectangle, and only EncodeBtn is visible at first.
// BitrateBox and PriorityBox start with no selection (index -1); ParallelBox starts on its first
// entry, which ChoiceEntries always supplies.
constexpr std::array kControls{
    ControlDescription{.name = "StatusBar",
                       .kind = C::StatusBar,
                       .parent = "AacMain",
                       .left = 0,
                       .top = 377,
                       .width = 482,
                       .height = 19},
    ControlDescription{.name = "PageControl",
                       .kind = C::PageControl,
                       .parent = "AacMain",
                       .left = 0,
                       .top = 0,
                       .width = 482,
                       .height = 336,
                       .tabOrder = 1,
                       .index = 0},
    Plain("Corvane", C::TabSheet, "PageControl", 0, 0, 474, 308, "Corvane"),
    ControlDescription{.name = "ButtonPanel",
                       .kind = C::Panel,
                       .parent = "AacMain",
                       .left = 0,
                       .top = 336,
                       .width = 482,
                       .height = 41,
                       .tabOrder = 2,
                       .outerBevel = Bevel::Raised,
                       .innerBevel = Bevel::Lowered},
    Plain("Settings", C::TabSheet, "PageControl", 0, 0, 474, 308, "Settings"),
    Plain("About", C::TabSheet, "PageControl", 0, 0, 474, 308, "About"),

    ControlDescription{.name = "DirectoryListBox",
                       .kind = C::DirectoryListBox,
                       .parent = "Corvane",
                       .left = 0,
                       .top = 34,
                       .width = 145,
                       .height = 273,
                       .tabOrder = 0},
    Plain("Label1", C::Label, "Corvane", 152, 16, 62, 13, "Choose from:"),
    Plain("Label2", C::Label, "Corvane", 336, 16, 59, 13, "Encode List:"),
    ControlDescription{.name = "FileListBox",
                       .kind = C::FileListBox,
                       .parent = "Corvane",
                       .left = 152,
                       .top = 34,
                       .width = 137,
                       .height = 273,
                       .tabOrder = 1,
                       .accessibleName = "Choose from:"},
    ControlDescription{.name = "DestList",
                       .kind = C::ListBox,
                       .parent = "Corvane",
                       .left = 336,
                       .top = 34,
                       .width = 129,
                       .height = 273,
                       .tabOrder = 2,
                       .accessibleName = "Encode List:"},
    ControlDescription{.name = "DriveComboBox",
                       .kind = C::DriveComboBox,
                       .parent = "Corvane",
                       .left = 0,
                       .top = 8,
                       .width = 145,
                       .height = 19,
                       .tabOrder = 3},
    ListButton("AddFileBtn", 72, "Add Selected", Picture::AddFileBtn),
    ListButton("AddAllBtn", 112, "Add All", Picture::AddAllBtn),
    ListButton("RemoveBtn", 192, "Remove Selected", Picture::RemoveBtn),
    ListButton("RemoveAllBtn", 152, "Remove All", Picture::RemoveAllBtn),

    ControlDescription{.name = "Label3",
                       .kind = C::Label,
                       .parent = "Settings",
                       .left = 8,
                       .top = 98,
                       .width = 33,
                       .height = 13,
                       .text = "Bitrate:",
                       .focusControl = "BitrateBox"},
    ControlDescription{.name = "Label4",
                       .kind = C::Label,
                       .parent = "Settings",
                       .left = 8,
                       .top = 148,
                       .width = 34,
                       .height = 13,
                       .text = "Priority:",
                       .focusControl = "PriorityBox"},
    ControlDescription{.name = "BitrateBox",
                       .kind = C::ComboBox,
                       .parent = "Settings",
                       .left = 8,
                       .top = 115,
                       .width = 105,
                       .height = 21,
                       .tabOrder = 0,
                       .style = ComboStyle::DropDownList,
                       .choices = Choices::Bitrates,
                       .accessibleName = "Bitrate:"},
    ControlDescription{.name = "PriorityBox",
                       .kind = C::ComboBox,
                       .parent = "Settings",
                       .left = 8,
                       .top = 165,
                       .width = 105,
                       .height = 21,
                       .tabOrder = 1,
                       .style = ComboStyle::DropDownList,
                       .choices = Choices::Priorities,
                       .accessibleName = "Priority:"},
    ControlDescription{.name = "Label5",
                       .kind = C::Label,
                       .parent = "Settings",
                       .left = 8,
                       .top = 8,
                       .width = 66,
                       .height = 24,
                       .text = "Settings",
                       .fontHeight = kLargeFont},
    ControlDescription{.name = "CheckMinimize",
                       .kind = C::CheckBox,
                       .parent = "Settings",
                       .left = 8,
                       .top = 190,
                       .width = 121,
                       .height = 17,
                       .text = "Minimize on encode",
                       .tabOrder = 2},
    ControlDescription{.name = "CheckHideEnc",
                       .kind = C::CheckBox,
                       .parent = "Settings",
                       .left = 8,
                       .top = 215,
                       .width = 121,
                       .height = 17,
                       .text = "Invisible Encoder",
                       .tabOrder = 3,
                       .checked = true},
    ControlDescription{.name = "CheckBeep",
                       .kind = C::CheckBox,
                       .parent = "Settings",
                       .left = 8,
                       .top = 240,
                       .width = 105,
                       .height = 17,
                       .text = "Beep when done",
                       .tabOrder = 4,
                       .checked = true},
    ControlDescription{.name = "EncoderBox",
                       .kind = C::ComboBox,
                       .parent = "Settings",
                       .left = 8,
                       .top = 65,
                       .width = 145,
                       .height = 21,
                       .tabOrder = 5,
                       .style = ComboStyle::DropDown,
                       .choices = Choices::Encoders,
                       .accessibleName = "Encoder type:"},
    ControlDescription{.name = "Label15",
                       .kind = C::Label,
                       .parent = "Settings",
                       .left = 8,
                       .top = 48,
                       .width = 66,
                       .height = 13,
                       .text = "Encoder type:",
                       .focusControl = "EncoderBox"},
    ControlDescription{.name = "GroupBox1",
                       .kind = C::GroupBox,
                       .parent = "Settings",
                       .left = 176,
                       .top = 56,
                       .width = 249,
                       .height = 41,
                       .text = "HomeBoy Directory:",
                       .tabOrder = 6},
    ControlDescription{.name = "GroupBox2",
                       .kind = C::GroupBox,
                       .parent = "Settings",
                       .left = 176,
                       .top = 120,
                       .width = 249,
                       .height = 41,
                       .text = "Quartex Directory:",
                       .tabOrder = 7},
    BrowseButton("BrowseButton1", 64),
    BrowseButton("BrowseButton2", 128),
    Plain("HomeDir", C::Label, "GroupBox1", 8, 15, 26, 13, kDefaultEncoderDir),
    Plain("QuarDir", C::Label, "GroupBox2", 8, 15, 26, 13, kDefaultEncoderDir),
    ControlDescription{.name = "GroupBox3",
                       .kind = C::GroupBox,
                       .parent = "Settings",
                       .left = 176,
                       .top = 176,
                       .width = 249,
                       .height = 41,
                       .text = "Output Directory",
                       .tabOrder = 8},
    BrowseButton("BrowseButton3", 184),
    Plain("OutputDir", C::Label, "GroupBox3", 8, 16, 34, 13, kDefaultOutputDir),
    ControlDescription{.name = "ParallelBox",
                       .kind = C::ComboBox,
                       .parent = "Settings",
                       .left = 290,
                       .top = 229,
                       .width = 49,
                       .height = 21,
                       .tabOrder = 9,
                       .index = 0,
                       .style = ComboStyle::DropDownList,
                       .choices = Choices::EncoderCounts,
                       .accessibleName = "Encoders at once:"},
    ControlDescription{.name = "ParallelLabel",
                       .kind = C::Label,
                       .parent = "Settings",
                       .left = 176,
                       .top = 233,
                       .width = 108,
                       .height = 13,
                       .text = "Encoders at once:",
                       .focusControl = "ParallelBox"},

    ControlDescription{.name = "Panel1",
                       .kind = C::Panel,
                       .parent = "About",
                       .left = 0,
                       .top = 0,
                       .width = 474,
                       .height = 308,
                       .tabOrder = 0,
                       .outerBevel = Bevel::Lowered,
                       .innerBevel = Bevel::Raised},
    ControlDescription{.name = "ProgramIcon",
                       .kind = C::Image,
                       .parent = "Panel1",
                       .left = 32,
                       .top = 16,
                       .width = 33,
                       .height = 33,
                       .picture = Picture::ProgramIcon,
                       .accessibleName = "Program icon"},
    ControlDescription{.name = "Label8",
                       .kind = C::Label,
                       .parent = "Panel1",
                       .left = 105,
                       .top = 24,
                       .width = 257,
                       .height = 24,
                       .text = "Corvane AAC Frontend",
                       .fontHeight = kLargeFont,
                       .centred = true},
    AboutLine("Label9", 211, 56, 53, 13, "Version 0.5"),
    AboutLine("Label10", 137, 88, 201, 13, "(C) 2026 the Corvane developers"),
    AboutLine("Label12", 184, 115, 105, 13, "Code: the developers"),
    AboutLine("Label13", 161, 141, 152, 13, "Advice: the Corvane developers"),
    AboutLine("Label14", 184, 168, 106, 13, "Art: the developers"),
    ControlDescription{.name = "Label11",
                       .kind = C::Label,
                       .parent = "Panel1",
                       .left = 112,
                       .top = 208,
                       .width = 251,
                       .height = 39,
                       .text = "Corvane is freeware: use and share it freely. Send suggestions and "
                               "fault reports to the project's issue tracker.",
                       .centred = true,
                       .wordWrap = true},
    AboutLine("Label6", 162, 264, 150, 13, "Newer versions are found at"),
    AboutLine("Label7", 113, 280, 248, 13, "the Corvane project's releases page"),

    ControlDescription{.name = "EncodeBtn",
                       .kind = C::SpeedButton,
                       .parent = "ButtonPanel",
                       .left = 176,
                       .top = 6,
                       .width = 129,
                       .height = 30,
                       .hint = "Just Do It",
                       .flat = true,
                       .picture = Picture::EncodeBtn},
    ControlDescription{.name = "KillEncode",
                       .kind = C::SpeedButton,
                       .parent = "ButtonPanel",
                       .left = 176,
                       .top = 6,
                       .width = 129,
                       .height = 30,
                       .hint = "Stop Encode",
                       .showHint = false,
                       .visible = false,
                       .flat = true,
                       .picture = Picture::KillEncode},
};

// Appends the tab-ordered descendants of `parent`, depth first. Only children with tabOrder >= 0
// or tab sheets are taken, and only those are descended into, so the labels inside the group boxes
// and everything under a -1 control such as ButtonPanel's buttons are never reached. For this
// table the result is PageControl, the four Corvane-page controls, the ten Settings controls from
// BitrateBox (0) to ParallelBox (9), Panel1, then ButtonPanel: 17 entries.
void AppendSequence(std::string_view parent, std::vector<const ControlDescription*>& sequence) {
    std::vector<const ControlDescription*> children;
    for (const ControlDescription& control : kControls) {
        // Compares text, not pointers: the const char* is viewed as a string_view before the
        // comparison.
        if (parent == control.parent &&
            (control.tabOrder >= 0 || control.kind == ControlClass::TabSheet)) {
            children.push_back(&control);
        }
    }
    // Pages keep their page order: they all stand at tab order -1.
    std::stable_sort(children.begin(), children.end(),
                     [](const ControlDescription* a, const ControlDescription* b) {
                         // A strict less-than, as the sort requires; any two controls with equal
                         // tab order also keep their table order.
                         return a->tabOrder < b->tabOrder;
                     });
    for (const ControlDescription* child : children) {
        // Tab sheets stand at -1 and serve only as containers here: their children join the
        // sequence, the sheet itself does not.
        if (child->tabOrder >= 0) {
            sequence.push_back(child);
        }
        // Each call scans the whole table again, so the walk does one full scan per visited
        // control.
        AppendSequence(child->name, sequence);
    }
}

}  // namespace

// A view of the static table itself, in table order, so callers see parents before children and
// the pointers stay valid for the whole program run.
std::span<const ControlDescription> MainWindowControls() {
    return kControls;
}

const ControlDescription* FindControl(std::string_view name) {
    // Linear search by text; the first entry with that name wins. The form's own name is not in
    // the table, so FindControl(kMainForm.name) returns nullptr.
    const auto found = std::find_if(kControls.begin(), kControls.end(),
                                    [name](const ControlDescription& c) { return c.name == name; });
    return found == kControls.end() ? nullptr : &*found;
}

std::vector<const ControlDescription*> TabSequence() {
    std::vector<const ControlDescription*> sequence;
    // Starts from the form's name, which is the parent string carried by the top-level entries
    // such as PageControl and ButtonPanel.
    AppendSequence(kMainForm.name, sequence);
    return sequence;
}

// Builds a fresh vector on each call; Choices::None gives an empty list.
std::vector<std::string> ChoiceEntries(Choices choices) {
    std::vector<std::string> entries;
    switch (choices) {
        case Choices::Encoders:
            // Each entry of the table is copied into its own std::string.
            entries.assign(kEncoderEntries.begin(), kEncoderEntries.end());
            break;
        case Choices::Bitrates:
            entries.assign(kBitrateEntries.begin(), kBitrateEntries.end());
            break;
        case Choices::Priorities:
            // Only each priority's text is listed, in table order, so a box's item index is that
            // entry's position in kPriorityEntries.
            for (const PriorityEntry& entry : kPriorityEntries) {
                entries.emplace_back(entry.text);
            }
            break;
        case Choices::EncoderCounts: {
            // hardware_concurrency may report 0 when the count is unknown; the clamp lifts that to
            // 1, so the list always holds at least "1" and ParallelBox's index 0 stays valid. A
            // count above kMaxParallel is cut to it: if kMaxParallel were 4, a machine reporting 8
            // would list "1" to "4". std::clamp requires kMaxParallel >= 1.
            const int processors =
                std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxParallel);
            for (int count = 1; count <= processors; ++count) {
                entries.push_back(std::to_string(count));
            }
            break;
        }
        // Leaves the vector empty, so the box gets no items.
        case Choices::None:
            break;
    }
    return entries;
}

}  // namespace corvane
