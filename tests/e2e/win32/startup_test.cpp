/*
 * Builds the real main window over the Win32 toolkit inside the test process and drives the
 * application's show step and message loop directly. SetUp wipes the Software\Corvane key, sets
 * the title and only then constructs TAacMain. The tests read a null SettingsRecord as the show
 * step not having run yet. RecordingDialogs collects error boxes, so each test can check that none
 * appeared.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "toolkit/win32/application.h"
#include "toolkit/win32/nativecontrol.h"
#include "toolkit/win32/toolkit.h"
#include "window/mainaac.h"
#include "window/recordingdialogs.h"

namespace corvane {
namespace {

// The real window over the Win32 controls, made but not yet shown.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvane");
        application.SetTitle(kApplicationTitle);
        // Constructed after SetTitle, and before any test calls ShowMainForm, so the form is made
        // but not yet shown.
        window.emplace(toolkit, application);
        // The form's HWND is kept for the IsWindowVisible and IsZoomed checks.
        form = dynamic_cast<win32::NativeControl*>(window->Form())->Handle();
    }

    void TearDown() override {
        // The window is destroyed before the key is deleted, so anything it writes while closing
        // is removed too.
        window.reset();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvane");
    }

    test::RecordingDialogs dialogs;
    win32::Application application{dialogs};
    // Members are built in declaration order, so application already has a handle when toolkit
    // takes it.
    win32::Toolkit toolkit{application.Handle()};
    std::optional<TAacMain> window;
    HWND form = nullptr;
};

TEST_F(StartupTest, StartedMinimizedTheShowStepWaitsForTheFirstRestoreAndRunsOnce) {
    application.ShowMainForm(SW_SHOWMINNOACTIVE);
    application.ProcessMessages();
    EXPECT_EQ(window->SettingsRecord(), nullptr);
    EXPECT_FALSE(::IsWindowVisible(form));
    EXPECT_TRUE(application.IsMinimized());

    application.Restore();
    const TAacCfg* record = window->SettingsRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(::IsWindowVisible(form));

    application.Minimize();
    EXPECT_FALSE(::IsWindowVisible(form));
    application.Restore();
    EXPECT_TRUE(::IsWindowVisible(form));
    // The same record after a second restore shows the show step ran only once.
    EXPECT_EQ(window->SettingsRecord(), record);
    EXPECT_TRUE(dialogs.errorBoxes.empty());
}

TEST_F(StartupTest, ClosedFromTheTaskbarBeforeTheFirstShowTheLoopEndsAndNothingIsStored) {
    application.ShowMainForm(SW_SHOWMINNOACTIVE);
    ::PostMessageA(application.Handle(), WM_CLOSE, 0, 0);
    // Run returns once the WM_CLOSE posted to the application handle ends the loop.
    application.Run();
    EXPECT_EQ(window->SettingsRecord(), nullptr);
    HKEY key = nullptr;
    EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Corvane", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_TRUE(dialogs.errorBoxes.empty());
}

TEST_F(StartupTest, StartedMaximizedTheWindowIsShownMaximizedWithItsRecord) {
    application.ShowMainForm(SW_SHOWMAXIMIZED);
    EXPECT_NE(window->SettingsRecord(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(form));
    EXPECT_TRUE(::IsZoomed(form));
    EXPECT_FALSE(application.IsMinimized());
    window->Close();
}

}  // namespace
}  // namespace corvane
