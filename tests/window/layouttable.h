/*
 * The expected place and text of every control in the main window, as one constant table for
 * layout checks. Each row names a control and its parent and gives its rectangle in the parent's
 * client coordinates.
 */
#pragma once

namespace corvane::test {

// Where each control of the window stands in its parent's client area, with
// its text: what every toolkit's window must show.
struct LayoutRow {
    // The control's name as the tests look it up, for example "DestList".
    const char* control;
    // Rows nest: for example, HomeDir sits in GroupBox1, which sits in Settings, and "AacMain"
    // appears as the parent of the three top-level parts.
    const char* parent;
    // Left, top, width and height relative to the parent's client area. For example, HomeDir at
    // (8, 15) is measured from GroupBox1's origin, not from the form's.
    int x, y, w, h;
    const char* text;  // caption, label text or frame title; nullptr where none
};

// StatusBar, PageControl and ButtonPanel stack down the form at 0, 336 and 377, all 482 wide.
// EncodeBtn and KillEncode share one rectangle, and the window test expects KillEncode to start
// hidden. An empty text means an empty caption, as distinct from nullptr.
inline constexpr LayoutRow kLayoutRows[] = {
    {"StatusBar", "AacMain", 0, 377, 482, 19, nullptr},
    {"PageControl", "AacMain", 0, 0, 482, 336, nullptr},
    {"ButtonPanel", "AacMain", 0, 336, 482, 41, nullptr},
    {"DriveComboBox", "Corvane", 0, 8, 145, 19, nullptr},
    {"Label1", "Corvane", 152, 16, 62, 13, "Choose from:"},
    {"Label2", "Corvane", 336, 16, 59, 13, "Encode List:"},
    {"DirectoryListBox", "Corvane", 0, 34, 145, 273, nullptr},
    {"FileListBox", "Corvane", 152, 34, 137, 273, nullptr},
    {"AddFileBtn", "Corvane", 296, 72, 32, 32, ""},
    {"AddAllBtn", "Corvane", 296, 112, 32, 32, ""},
    {"RemoveAllBtn", "Corvane", 296, 152, 32, 32, ""},
    {"RemoveBtn", "Corvane", 296, 192, 32, 32, ""},
    {"DestList", "Corvane", 336, 34, 129, 273, nullptr},
    {"Label5", "Settings", 8, 8, 66, 24, "Settings"},
    {"Label15", "Settings", 8, 48, 66, 13, "Encoder type:"},
    {"EncoderBox", "Settings", 8, 65, 145, 21, nullptr},
    {"Label3", "Settings", 8, 98, 33, 13, "Bitrate:"},
    {"BitrateBox", "Settings", 8, 115, 105, 21, nullptr},
    {"Label4", "Settings", 8, 148, 34, 13, "Priority:"},
    {"PriorityBox", "Settings", 8, 165, 105, 21, nullptr},
    {"CheckMinimize", "Settings", 8, 190, 121, 17, "Minimize on encode"},
    {"CheckHideEnc", "Settings", 8, 215, 121, 17, "Invisible Encoder"},
    {"CheckBeep", "Settings", 8, 240, 105, 17, "Beep when done"},
    {"GroupBox1", "Settings", 176, 56, 249, 41, "HomeBoy Directory:"},
    {"HomeDir", "GroupBox1", 8, 15, 26, 13, "None"},
    {"BrowseButton1", "Settings", 440, 64, 25, 25, ".."},
    {"GroupBox2", "Settings", 176, 120, 249, 41, "Quartex Directory:"},
    {"QuarDir", "GroupBox2", 8, 15, 26, 13, "None"},
    {"BrowseButton2", "Settings", 440, 128, 25, 25, ".."},
    {"GroupBox3", "Settings", 176, 176, 249, 41, "Output Directory"},
    {"OutputDir", "GroupBox3", 8, 16, 34, 13, "Default"},
    {"BrowseButton3", "Settings", 440, 184, 25, 25, ".."},
    {"ParallelLabel", "Settings", 176, 233, 108, 13, "Encoders at once:"},
    {"ParallelBox", "Settings", 290, 229, 49, 21, nullptr},
    {"Panel1", "About", 0, 0, 474, 308, nullptr},
    {"ProgramIcon", "Panel1", 32, 16, 33, 33, nullptr},
    {"Label8", "Panel1", 105, 24, 257, 24, "Corvane AAC Frontend"},
    {"Label9", "Panel1", 211, 56, 53, 13, "Version 0.5"},
    {"Label10", "Panel1", 137, 88, 201, 13, "(C) 2026 the Corvane developers"},
    {"Label12", "Panel1", 184, 115, 105, 13, "Code: the developers"},
    {"Label13", "Panel1", 161, 141, 152, 13, "Advice: the Corvane developers"},
    {"Label14", "Panel1", 184, 168, 106, 13, "Art: the developers"},
    {"Label11", "Panel1", 112, 208, 251, 39, nullptr},
    {"Label6", "Panel1", 162, 264, 150, 13, "Newer versions are found at"},
    {"Label7", "Panel1", 113, 280, 248, 13, "the Corvane project's releases page"},
    {"EncodeBtn", "ButtonPanel", 176, 6, 129, 30, ""},
    {"KillEncode", "ButtonPanel", 176, 6, 129, 30, ""},
};

}  // namespace corvane::test
