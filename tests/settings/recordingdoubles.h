/*
 * Test doubles for the settings window. RecordingControls keeps each control's value in a public
 * field: tests set these fields directly to play the user, and every setter call also appends the
 * control's name to changes. RecordingErrorDisplay keeps the display text of each error it is
 * asked to show.
 */
#pragma once

#include <string>
#include <vector>

#include "system/errordisplay.h"
#include "settings/settingscontrols.h"

namespace corvane::test {

// The window's six settings controls in the states the window starts with,
// recording every change Load makes to them.
class RecordingControls : public SettingsControls {
public:
    // The window's starting captions and check states. Tests compare these after a load, or assign
    // them before Save to stand for a user's edit.
    std::string homeDir = "None";
    std::string quarDir = "None";
    std::string outputDir = "Default";
    bool minimize = false;
    bool beep = true;
    bool hideEnc = true;
    // One entry per setter call, in call order. Getters and direct field writes add nothing, so
    // only changes made through the interface are counted.
    std::vector<std::string> changes;

    std::string HomeDirCaption() const override { return homeDir; }
    void SetHomeDirCaption(const std::string& caption) override {
        homeDir = caption;
        changes.push_back("HomeDir");
    }
    std::string QuarDirCaption() const override { return quarDir; }
    void SetQuarDirCaption(const std::string& caption) override {
        quarDir = caption;
        changes.push_back("QuarDir");
    }
    std::string OutputDirCaption() const override { return outputDir; }
    void SetOutputDirCaption(const std::string& caption) override {
        outputDir = caption;
        changes.push_back("OutputDir");
    }
    bool CheckMinimizeChecked() const override { return minimize; }
    void SetCheckMinimizeChecked(bool checked) override {
        minimize = checked;
        changes.push_back("CheckMinimize");
    }
    bool CheckBeepChecked() const override { return beep; }
    void SetCheckBeepChecked(bool checked) override {
        beep = checked;
        changes.push_back("CheckBeep");
    }
    bool CheckHideEncChecked() const override { return hideEnc; }
    void SetCheckHideEncChecked(bool checked) override {
        hideEnc = checked;
        changes.push_back("CheckHideEnc");
    }
};

// Records the text that the standard error display would show.
class RecordingErrorDisplay : public ErrorDisplay {
public:
    // One entry per ShowError call, in order, already passed through ErrorDisplayText, so a full
    // stop may have been appended.
    std::vector<std::string> shown;

    void ShowError(const Exception& error) override {
        shown.push_back(ErrorDisplayText(error.Message()));
    }
};

}  // namespace corvane::test
