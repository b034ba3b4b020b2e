#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/testsupport.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/native.h"
#include "toolkit/qt/toolkit.h"
#include "window/mainaac.h"
#include "window/recordingdialogs.h"
#include "window/storedsettings.h"

namespace corvane::test {

// The real main window over a store of its own, started in a working folder
// of its own, with every box recorded instead of shown.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        ASSERT_EQ(::chdir(work.Path().c_str()), 0);
        application.SetTitle(kApplicationTitle);
    }

    void TearDown() override {
        window.reset();
        application.SetTitle(kApplicationTitle);
    }

    // Creates the window; shows it (running the show step) unless told not to.
    TAacMain& Start(bool show = true) {
        window = std::make_unique<TAacMain>(toolkit, application);
        if (show) {
            window->Show();
            QApplication::processEvents();
        }
        return *window;
    }

    TAacCfg& Cfg() { return *window->SettingsRecord(); }
    // The window as Qt shows it.
    qt::Form& Shown() const { return *Native(window->Form()); }

    ScopedCurrentDirectory restoreDirectory_;
    TempDir config_;
    TempDir work;
    RecordingDialogs dialogs;
    qt::Application application{dialogs};
    qt::Toolkit toolkit;
    std::vector<RecordingDialogs::Box>& prompts = dialogs.saveFailurePrompts;
    std::function<SaveFailureChoice()>& promptAnswer = dialogs.saveFailureAnswer;
    std::unique_ptr<TAacMain> window;
};

}  // namespace corvane::test
