/*
 * Drives the real SystemDialogs boxes and folder browser: each test creates a ModalDriver before
 * the call that blocks, and on its own thread the driver reads the box that opens and presses a
 * button, after which the call returns its answer. The message box tests check caption, texts,
 * buttons, icon, default button and whether a button's text fits. The folder browser tests open it
 * for one window while another one is foreground, and check where it opens, what it preselects and
 * what OK and Cancel return.
 */
#include "toolkit/win32/dialogs.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <optional>

#include "support/testsupport.h"
#include "toolkit/win32/modaldriver.h"
#include "toolkit/win32/testform.h"

namespace corvane::win32 {
namespace {

using test::BoxContent;
using test::ModalDriver;
using test::Press;
using test::ReadBox;
using test::TestForm;

// Exact match against one of the box's static texts, not a substring search.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(Win32Boxes, PlainBoxHasTheCaptionTheTextOneOkAndNoIconAndHoldsTheWholeApplication) {
    TestForm window(nullptr);
    ::ShowWindow(window.Handle(), SW_SHOW);
    BoxContent shown;
    bool windowEnabledMeanwhile = true;
    ModalDriver driver([&](HWND box) {
        shown = ReadBox(box);
        windowEnabledMeanwhile = ::IsWindowEnabled(window.Handle()) != FALSE;
        Press(box, IDOK);
    });
    SystemDialogs().MessageBox("Error - Encoder Not Found", "Error");
    ASSERT_TRUE(driver.Answered());
    // The window is not the box's owner, yet it is disabled while the box is open and enabled
    // again afterwards.
    EXPECT_FALSE(windowEnabledMeanwhile);
    EXPECT_TRUE(::IsWindowEnabled(window.Handle()));
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_TRUE(Contains(shown.texts, "Error - Encoder Not Found"));
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"OK"}));
    EXPECT_FALSE(shown.icon);
}

TEST(Win32Boxes, ErrorBoxHasTheStopIconAndKeepsNamesByteForByte) {
    // Backslashes, an ampersand and a hex-escaped byte must all reach the box's text unchanged.
    const std::string text = "Cannot enter C:\\M\xFCsik\\&new.";
    BoxContent shown;
    ModalDriver driver([&](HWND box) {
        shown = ReadBox(box);
        Press(box, IDOK);
    });
    SystemDialogs().ErrorBox(text, "Corvane 0.5");
    ASSERT_TRUE(driver.Answered());
    EXPECT_EQ(shown.caption, "Corvane 0.5");
    EXPECT_TRUE(Contains(shown.texts, text));
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(shown.icon);
}

TEST(Win32Boxes, SaveFailureOffersRetryFirstAndCloseWithoutSaving) {
    // Each pass answers with one button and expects the matching choice.
    for (const auto& [button, expected] :
         {std::pair{IDRETRY, SaveFailureChoice::Retry},
          std::pair{IDCANCEL, SaveFailureChoice::CloseWithoutSaving}}) {
        BoxContent shown;
        int defaultButton = 0;
        bool textFits = false;
        // The structured binding is copied by an init-capture, since before C++20 a lambda cannot
        // capture a structured binding by name.
        ModalDriver driver([&, button = button](HWND box) {
            shown = ReadBox(box);
            // Retry counts as default only when its button type is BS_DEFPUSHBUTTON.
            defaultButton = (::GetWindowLongA(::GetDlgItem(box, IDRETRY), GWL_STYLE) &
                             BS_TYPEMASK) == BS_DEFPUSHBUTTON
                                ? IDRETRY
                                : 0;
            HWND close = ::GetDlgItem(box, IDCANCEL);
            RECT area;
            ::GetClientRect(close, &area);
            HDC context = ::GetDC(close);
            ::SelectObject(context,
                           reinterpret_cast<HFONT>(::SendMessageA(close, WM_GETFONT, 0, 0)));
            SIZE extent{};
            ::GetTextExtentPoint32A(context, "&Close without saving", 21, &extent);
            ::ReleaseDC(close, context);
            // The 21 characters include the ampersand, which is not drawn, so the measure errs
            // wide; it must still be under the button's client width.
            textFits = extent.cx < area.right - area.left;
            Press(box, button);
        });
        const SaveFailureChoice choice =
            SystemDialogs().AskAfterSaveFailure("Failed to set data for 'Bitrate'", "Corvane 0.5");
        ASSERT_TRUE(driver.Answered());
        EXPECT_EQ(choice, expected);
        EXPECT_EQ(shown.caption, "Corvane 0.5");
        // The failure message, a blank line and kNotStoredText must show as one static text.
        EXPECT_TRUE(Contains(shown.texts,
                             std::string("Failed to set data for 'Bitrate'\n\n") + kNotStoredText));
        EXPECT_EQ(shown.buttons, (std::vector<std::string>{"&Retry", "&Close without saving"}));
        EXPECT_EQ(defaultButton, IDRETRY);
        EXPECT_TRUE(textFits);
        EXPECT_TRUE(shown.icon);
    }
}

// The folder browser over a foreground window that is not its owner.
class FolderBrowserTest : public ::testing::Test {
protected:
    // Neither window has an owner; the browser is opened for `owner` but must place itself by
    // `foreground`.
    TestForm owner{nullptr, "Owner"};
    TestForm foreground{nullptr, "Foreground"};
    test::TempDir folder;

    void SetUp() override {
        // Shown without activation: an activation that Wine brings back
        // from the X server later would make the owner foreground again.
        ::SetWindowPos(owner.Handle(), nullptr, 20, 30, 300, 200,
                       SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        ::SetWindowPos(foreground.Handle(), nullptr, 150, 90, 700, 520,
                       SWP_NOZORDER | SWP_SHOWWINDOW);
        // Stops the test early if activation never reaches the foreground window, since the
        // placement depends on it.
        ASSERT_TRUE(MakeForeground());
    }

    // Under Wine the activation reaches the window through the X server,
    // later: the box must open over the window that is foreground by then.
    bool MakeForeground() {
        ::SetForegroundWindow(foreground.Handle());
        // Pumps this thread's messages every 10 ms for up to three seconds while the activation is
        // still outstanding.
        for (int waited = 0; ::GetForegroundWindow() != foreground.Handle() && waited < 3000;
             waited += 10) {
            MSG message;
            while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::DispatchMessageA(&message);
            }
            ::Sleep(10);
        }
        return ::GetForegroundWindow() == foreground.Handle();
    }

    struct Seen {
        RECT frame{};
        std::vector<std::string> texts;
        std::string selected;
    };

    // Presses `button` once the tree shows a selected item whose text holds
    // `shownPart` (at once when that is empty).
    std::optional<std::string> Choose(const std::string& preselect, int button, Seen& seen,
                                      const std::string& shownPart = {}) {
        ModalDriver driver([&](HWND dialog) {
            // Skipped when shownPart is empty; otherwise polls every 20 ms for up to five seconds
            // and presses the button anyway once time runs out.
            for (int waited = 0; !shownPart.empty() && waited < 5000; waited += 20) {
                seen.selected = SelectedText(dialog);
                if (seen.selected.find(shownPart) != std::string::npos) {
                    break;
                }
                ::Sleep(20);
            }
            ::GetWindowRect(dialog, &seen.frame);
            seen.texts = ReadBox(dialog).texts;
            Press(dialog, button);
        });
        // Blocks until the driver presses a button; an empty optional means no folder was chosen.
        auto chosen = SystemDialogs().ChooseFolder(&owner, "Select Encoder Directory", preselect);
        EXPECT_TRUE(driver.Answered());
        return chosen;
    }

    static std::string SelectedText(HWND dialog) {
        // No tree view child, or no caret item in it, gives an empty string.
        HWND tree = ::FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
        if (tree == nullptr) {
            return {};
        }
        const auto item =
            reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (item == nullptr) {
            return {};
        }
        char text[MAX_PATH] = {};
        TVITEMA read{};
        read.mask = TVIF_TEXT;
        read.hItem = item;
        read.pszText = text;
        // For this char buffer the character count equals sizeof, so the text is cut at MAX_PATH -
        // 1 characters.
        read.cchTextMax = sizeof text;
        ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read));
        return text;
    }
};

TEST_F(FolderBrowserTest, OpensCentredAQuarterDownTheForegroundWindowAtThePreselectedFolder) {
    const std::string wav = folder.Child("Wav");
    ::CreateDirectoryA(wav.c_str(), nullptr);
    Seen seen;
    auto chosen = Choose(wav, IDOK, seen, "Wav");
    // An empty selection after the wait means the first opening showed none, so the browser is
    // opened once more.
    if (seen.selected.empty()) {
        // Wine's browser now and then shows no selection at all when the
        // machine is busy (about one run in ten of the whole suite, with its
        // other windows closing meanwhile); a second opening shows whether
        // the preselection works. Closing the first box may have handed the
        // activation back to its owner.
        ASSERT_TRUE(MakeForeground());
        seen = Seen{};
        chosen = Choose(wav, IDOK, seen, "Wav");
    }

    EXPECT_EQ(chosen, std::optional<std::string>(wav));
    EXPECT_EQ(seen.selected, "Wav");
    const int width = seen.frame.right - seen.frame.left;
    // The expected place comes from the foreground window's rectangle set in SetUp, not the
    // owner's, together with the measured dialog width.
    const DialogPosition expected = FolderDialogPosition(150, 90, 700, 520, width);
    EXPECT_EQ(seen.frame.left, expected.x);
    EXPECT_EQ(seen.frame.top, expected.y);
    EXPECT_TRUE(Contains(seen.texts, "Select Encoder Directory"));
}

TEST_F(FolderBrowserTest, DriveRootKeepsItsBackslash) {
    Seen seen;
    // The drive root must come back with its trailing backslash; the tree shows it with "C:" in
    // its text.
    EXPECT_EQ(Choose("C:\\", IDOK, seen, "C:"), std::optional<std::string>("C:\\"));
}

TEST_F(FolderBrowserTest, CancelChoosesNothing) {
    Seen seen;
    // With no shown part, Cancel is pressed at once, and nothing is returned.
    EXPECT_EQ(Choose(folder.Path(), IDCANCEL, seen), std::nullopt);
}

}  // namespace
}  // namespace corvane::win32
