#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "encoding/batchrun.h"
#include "encoding/runner.h"
#include "settings/aacconfig.h"
#include "settings/settingscontrols.h"
#include "system/processes.h"
#include "system/volumes.h"
#include "window/application.h"
#include "window/browsers.h"
#include "window/controls.h"
#include "window/description.h"
#include "window/dialogs.h"
#include "window/folderdialog.h"
#include "window/namelist.h"
#include "window/toolkit.h"

namespace corvane {

// The main window. It is built from its description by a toolkit, owns its
// controls and, from its first showing to its closing, the settings record;
// every handler runs inside one guard that shows an error of the exception
// family with the standard error display.
class TAacMain : public RunView, public SettingsControls, public RunnerHost {
public:
    static constexpr const char* kCaption = kMainForm.caption;
    static constexpr const char* kEmptyLastDirMessage =
        "The folder last shown is empty; the browsers stay at the working folder";

    // Without a prompt, a failed save at closing asks through the application's boxes.
    TAacMain(Toolkit& toolkit, TApplication& application, SaveFailurePrompt saveFailurePrompt = {},
             VolumeState& volumes = VolumeState::Process());
    ~TAacMain() override;
    TAacMain(const TAacMain&) = delete;
    TAacMain& operator=(const TAacMain&) = delete;

    TForm* Form() const { return form_.get(); }
    // Makes the window visible; its first showing runs the show step.
    void Show();
    // Asks the window to close, as its close button does; true when it closed.
    bool Close();

    // The control the description names `name`; nullptr when there is none.
    TControl* Control(std::string_view name) const;

    TStatusBar* StatusBar;
    TPageControl* PageControl;
    TTabSheet* Corvane;
    TPanel* ButtonPanel;
    TTabSheet* Settings;
    TDirectoryListBox* DirectoryListBox;
    TLabel* Label1;
    TLabel* Label2;
    TFileListBox* FileListBox;
    TListBox* DestList;
    TDriveComboBox* DriveComboBox;
    TSpeedButton* AddFileBtn;
    TSpeedButton* AddAllBtn;
    TSpeedButton* RemoveBtn;
    TLabel* Label3;
    TLabel* Label4;
    TComboBox* BitrateBox;
    TComboBox* PriorityBox;
    TLabel* Label5;
    TTabSheet* About;
    TPanel* Panel1;
    TImage* ProgramIcon;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label6;
    TLabel* Label7;
    TCheckBox* CheckMinimize;
    TCheckBox* CheckHideEnc;
    TCheckBox* CheckBeep;
    TSpeedButton* RemoveAllBtn;
    TSpeedButton* EncodeBtn;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label14;
    TSpeedButton* KillEncode;
    TComboBox* EncoderBox;
    TLabel* Label15;
    TGroupBox* GroupBox1;
    TGroupBox* GroupBox2;
    TSpeedButton* BrowseButton1;
    TSpeedButton* BrowseButton2;
    TLabel* HomeDir;
    TLabel* QuarDir;
    std::unique_ptr<TBrowseFolder> BrowseFolder;
    TGroupBox* GroupBox3;
    TSpeedButton* BrowseButton3;
    TLabel* OutputDir;
    // How many encoders a run keeps going at once; follows PriorityBox's lock.
    TLabel* ParallelLabel;
    TComboBox* ParallelBox;

    void DriveComboBoxChange();
    void DirectoryListBoxChange();
    void FileListBoxDblClick();
    void AddAllBtnClick();
    void EncodeBtnClick();
    void BitrateBoxChange();
    void RemoveBtnClick();
    void PriorityBoxChange();
    void ParallelBoxChange();
    void RemoveAllBtnClick();
    void KillEncodeClick();
    void EncoderBoxChange();
    void FormClose();
    void FormShow();
    void BrowseButton1Click();
    void BrowseButton2Click();
    void BrowseButton3Click();

    RunOutcome RunEncoder(const EncoderLaunch& launch) override;
    EncoderProcesses& Processes() override { return *processes_; }
    RunnerHost& Host() override { return *this; }
    void MarkEntry(int position, const EntryMark& mark) override;
    void ShowProgress(const RunProgress& progress) override;
    void HideProgress() override;
    void ToggleControls();

    // The settings record; null before the first showing and after closing.
    TAacCfg* SettingsRecord() const { return AacCfg.get(); }
    bool RunInProgress() const { return batch_ != nullptr && batch_->Running(); }
    TControl* LockedControlOf(LockedControl control) const;

    // RunView
    int EncodeListCount() const override;
    std::string EncodeListEntry(int index) const override;
    std::string FileListDirectory() const override;
    std::string OutputDirCaption() const override;
    std::string HomeDirCaption() const override;
    std::string QuarDirCaption() const override;
    std::string BitrateText() const override;
    int32_t BitrateItemIndex() const override;
    bool CheckMinimizeChecked() const override;
    bool CheckHideEncChecked() const override;
    bool CheckBeepChecked() const override;
    void ShowButton(RunButton button) override;
    void HideButton(RunButton button) override;
    bool ControlEnabled(LockedControl control) const override;
    void SetControlEnabled(LockedControl control, bool enabled) override;
    void SetStatusText(const std::string& text) override;
    std::string ApplicationTitle() const override;
    void SetApplicationTitle(const std::string& title) override;
    void MinimizeApplication() override;
    void RestoreApplication() override;
    void MessageBox(const std::string& text) override;
    void Beep() override;
    int ChangeDirectory(const std::string& folder) override;

    // SettingsControls, beyond the captions and states RunView reads
    void SetHomeDirCaption(const std::string& caption) override;
    void SetQuarDirCaption(const std::string& caption) override;
    void SetOutputDirCaption(const std::string& caption) override;
    void SetCheckMinimizeChecked(bool checked) override;
    void SetCheckBeepChecked(bool checked) override;
    void SetCheckHideEncChecked(bool checked) override;

    // RunnerHost
    void WaitHandlingMessages(std::span<const EndNotice> notices,
                              std::chrono::milliseconds timeout) override;
    bool AbortRequested() const override;

private:
    void Build(Toolkit& toolkit, VolumeState& volumes);
    template <typename T>
    T* Bind(std::string_view name) const;
    void WireEvents();
    // `handler` wrapped in the guard.
    std::function<void()> Guarded(void (TAacMain::*handler)());
    void Guard(const std::function<void()>& action);
    void OnShow();
    bool OnClose();

    void MakeRecord();
    void SelectStoredEntries();
    void PositionBrowsers();
    void BrowseFor(TLabel* label);

    std::unique_ptr<TAacCfg> AacCfg;

    TApplication& application_;
    SaveFailurePrompt saveFailurePrompt_;
    std::unique_ptr<EncoderProcesses> processes_;
    std::unique_ptr<BatchRun> batch_;
    bool shown_ = false;
    // The lists and browsers over their native controls; they go after the
    // window, which takes the native controls with it.
    std::unique_ptr<TDirectoryListBox> directoryListBox_;
    std::unique_ptr<TFileListBox> fileListBox_;
    std::unique_ptr<TListBox> destList_;
    std::unique_ptr<TDriveComboBox> driveComboBox_;
    std::map<std::string, TControl*, std::less<>> controls_;
    std::unique_ptr<TForm> form_;
};

// The one main window, from its creation to its destruction.
extern TAacMain* AacMain;

}  // namespace corvane
