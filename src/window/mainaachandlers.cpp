/*
 * Event handlers and interface methods of the main window. WireEvents connects each control's
 * event to a member handler: buttons and combo boxes get closures built by Guarded, while the four
 * list controls receive the guard itself and run their own handlers inside it. The handlers edit
 * the encode list, forward to the batch run, or write the settings record, and those that write it
 * do nothing while AacCfg is null. The RunView, SettingsControls and RunnerHost overrides are thin
 * adapters that read or set a control or call the application.
 */
#include "settings/choices.h"
#include "system/guard.h"
#include "system/paths.h"
#include "window/mainaac.h"

namespace corvane {

void TAacMain::Guard(const std::function<void()>& action) {
    // Every guarded handler goes through RunGuarded with the application, so an exception from a
    // handler is caught and shown here instead of leaving the event.
    RunGuarded(application_, action);
}

std::function<void()> TAacMain::Guarded(void (TAacMain::*handler)()) {
    // The member pointer is bound now and called only when the closure runs, so the guard wraps
    // each invocation rather than the wiring.
    return [this, handler] { Guard([this, handler] { (this->*handler)(); }); };
}

void TAacMain::WireEvents() {
    // The list controls wrap their own events in this guard, so their handlers below are plain
    // lambdas; wrapping them with Guarded as well would put one guard inside another.
    const UserActionGuard guard = [this](const std::function<void()>& action) { Guard(action); };
    DriveComboBox->SetGuard(guard);
    DirectoryListBox->SetGuard(guard);
    FileListBox->SetGuard(guard);
    DestList->SetGuard(guard);

    DriveComboBox->SetOnChange([this] { DriveComboBoxChange(); });
    DirectoryListBox->SetOnChange([this] { DirectoryListBoxChange(); });
    FileListBox->SetOnDblClick([this] { FileListBoxDblClick(); });
    // A double click in the encode list removes its selected entries, just like the Remove button.
    DestList->SetOnDblClick([this] { RemoveBtnClick(); });

    // The Add button shares the file list's double-click handler.
    AddFileBtn->SetOnClick(Guarded(&TAacMain::FileListBoxDblClick));
    AddAllBtn->SetOnClick(Guarded(&TAacMain::AddAllBtnClick));
    EncodeBtn->SetOnClick(Guarded(&TAacMain::EncodeBtnClick));
    RemoveBtn->SetOnClick(Guarded(&TAacMain::RemoveBtnClick));
    RemoveAllBtn->SetOnClick(Guarded(&TAacMain::RemoveAllBtnClick));
    KillEncode->SetOnClick(Guarded(&TAacMain::KillEncodeClick));
    BrowseButton1->SetOnClick(Guarded(&TAacMain::BrowseButton1Click));
    BrowseButton2->SetOnClick(Guarded(&TAacMain::BrowseButton2Click));
    BrowseButton3->SetOnClick(Guarded(&TAacMain::BrowseButton3Click));

    BitrateBox->SetOnChange(Guarded(&TAacMain::BitrateBoxChange));
    PriorityBox->SetOnChange(Guarded(&TAacMain::PriorityBoxChange));
    ParallelBox->SetOnChange(Guarded(&TAacMain::ParallelBoxChange));
    EncoderBox->SetOnChange(Guarded(&TAacMain::EncoderBoxChange));

    // OnShow and OnClose guard their own work; OnClose's result tells the form whether to close.
    form_->SetOnShow([this] { OnShow(); });
    form_->SetOnClose([this] { return OnClose(); });
}

void TAacMain::DriveComboBoxChange() {
    DirectoryListBox->SetDrive(DriveComboBox->Drive());
}

void TAacMain::DirectoryListBoxChange() {
    // The drive selector's creation-time change reaches here before the show
    // step has made the record; nothing is to be recorded then.
    if (AacCfg == nullptr) {
        return;
    }
    // The file list follows the directory list's drive first, then its folder. LastDir records
    // that folder in the record, and every folder change empties the encode list.
    FileListBox->SetDrive(DirectoryListBox->Drive());
    AacCfg->LastDir = DirectoryListBox->Directory();
    FileListBox->ApplyFilePath(AacCfg->LastDir);
    DestList->Clear();
}

// The file list's names are distinct (one folder's listing), so adding the
// missing ones in one step gives what adding each in turn would.
void TAacMain::FileListBoxDblClick() {
    // A focus of -1 happens only when the file list is empty, so there is nothing to add.
    if (FileListBox->ItemIndex() == -1) {
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < FileListBox->Count(); ++i) {
        // Takes selected names not already present. For example, with files a, b, c selected as a
        // and c, and the encode list holding c, only a is added.
        if (FileListBox->Selected(i) && DestList->IndexOf(FileListBox->Item(i)) == -1) {
            names.push_back(FileListBox->Item(i));
        }
    }
    DestList->AddNames(std::move(names));
}

void TAacMain::AddAllBtnClick() {
    // Clearing first makes the list end with exactly the folder's names, with no duplicates from
    // earlier additions.
    DestList->Clear();
    DestList->AddNames(FileListBox->Items());
}

void TAacMain::EncodeBtnClick() {
    // batch_ is null until the show step has made the record.
    if (batch_ == nullptr) {
        return;
    }
    batch_->EncodeBtnClick();
    // A close asked for during a run only requested it (OnClose); once the run has returned here,
    // Close is called again, and this time it reaches FormClose.
    if (batch_->ClosePending()) {
        Close();
    }
}

void TAacMain::BitrateBoxChange() {
    if (AacCfg == nullptr) {
        return;
    }
    // The bitrate is stored as the box's text plus one space, so "128" becomes "128 ".
    AacCfg->Bitrate = BitrateBox->Text() + " ";
    AacCfg->BitrateIndex = BitrateBox->ItemIndex();
}

void TAacMain::RemoveBtnClick() {
    // No focus means the list is empty.
    if (DestList->ItemIndex() == -1) {
        return;
    }
    DestList->DeleteSelected();
}

void TAacMain::PriorityBoxChange() {
    if (AacCfg == nullptr) {
        return;
    }
    AacCfg->PriorityIndex = PriorityBox->ItemIndex();
    // Both the index and the priority class derived from it are stored.
    AacCfg->Priority = PriorityClassForIndex(AacCfg->PriorityIndex);
}

void TAacMain::ParallelBoxChange() {
    // Index -1 means no item is chosen. The stored count is one-based: item 0 means one encoder
    // and item 3 means four.
    if (AacCfg == nullptr || ParallelBox->ItemIndex() < 0) {
        return;
    }
    AacCfg->Parallel = ParallelBox->ItemIndex() + 1;
}

void TAacMain::RemoveAllBtnClick() {
    DestList->Clear();
}

void TAacMain::KillEncodeClick() {
    if (batch_ != nullptr) {
        batch_->KillEncodeClick();
    }
}

void TAacMain::EncoderBoxChange() {
    if (AacCfg != nullptr) {
        AacCfg->Encoder = EncoderBox->ItemIndex();
    }
}

void TAacMain::BrowseFor(TLabel* label) {
    // The caption changes only when Execute returns true; a cancelled dialog leaves it as it was.
    if (BrowseFolder->Execute(form_.get())) {
        label->SetCaption(BrowseFolder->Directory());
    }
}

void TAacMain::BrowseButton1Click() {
    BrowseFor(HomeDir);
}

void TAacMain::BrowseButton2Click() {
    BrowseFor(QuarDir);
}

void TAacMain::BrowseButton3Click() {
    BrowseFor(OutputDir);
}

RunOutcome TAacMain::RunEncoder(const EncoderLaunch& launch) {
    // The window is the host, so the process's waits go through WaitHandlingMessages and
    // AbortRequested below.
    return RunEncoderProcess(launch, *processes_, *this);
}

void TAacMain::ToggleControls() {
    corvane::ToggleControls(static_cast<RunView&>(*this));
}

TControl* TAacMain::LockedControlOf(LockedControl control) const {
    // The four lists are not TControls themselves, so their native views stand in for them. Only
    // values listed here give a control; ControlEnabled and SetControlEnabled use the result
    // without checking it.
    switch (control) {
        case LockedControl::AddAllBtn:
            return AddAllBtn;
        case LockedControl::AddFileBtn:
            return AddFileBtn;
        case LockedControl::BrowseButton1:
            return BrowseButton1;
        case LockedControl::BrowseButton2:
            return BrowseButton2;
        case LockedControl::CheckBeep:
            return CheckBeep;
        case LockedControl::CheckHideEnc:
            return CheckHideEnc;
        case LockedControl::CheckMinimize:
            return CheckMinimize;
        case LockedControl::BitrateBox:
            return BitrateBox;
        case LockedControl::DestList:
            return &DestList->View();
        case LockedControl::DirectoryListBox:
            return &DirectoryListBox->View();
        case LockedControl::DriveComboBox:
            return &DriveComboBox->View();
        case LockedControl::EncodeBtn:
            return EncodeBtn;
        case LockedControl::EncoderBox:
            return EncoderBox;
        case LockedControl::FileListBox:
            return &FileListBox->View();
        case LockedControl::PriorityBox:
            return PriorityBox;
        case LockedControl::RemoveBtn:
            return RemoveBtn;
        case LockedControl::RemoveAllBtn:
            return RemoveAllBtn;
    }
    return nullptr;
}

int TAacMain::EncodeListCount() const {
    return DestList->Count();
}

std::string TAacMain::EncodeListEntry(int index) const {
    return DestList->Item(index);
}

std::string TAacMain::FileListDirectory() const {
    return FileListBox->Directory();
}

std::string TAacMain::OutputDirCaption() const {
    return OutputDir->Caption();
}

std::string TAacMain::HomeDirCaption() const {
    return HomeDir->Caption();
}

std::string TAacMain::QuarDirCaption() const {
    return QuarDir->Caption();
}

std::string TAacMain::BitrateText() const {
    return BitrateBox->Text();
}

int32_t TAacMain::BitrateItemIndex() const {
    return BitrateBox->ItemIndex();
}

bool TAacMain::CheckMinimizeChecked() const {
    return CheckMinimize->Checked();
}

bool TAacMain::CheckHideEncChecked() const {
    return CheckHideEnc->Checked();
}

bool TAacMain::CheckBeepChecked() const {
    return CheckBeep->Checked();
}

void TAacMain::ShowButton(RunButton button) {
    // Only the start button's showing, when it was hidden, first drains pending input.
    if (button == RunButton::EncodeBtn && !EncodeBtn->Visible()) {
        // The two buttons share one place: input that reached the window while
        // Stop stood there is handled before the start button takes it, so a
        // click aimed at Stop never starts a run.
        application_.ProcessMessages();
    }
    (button == RunButton::EncodeBtn ? EncodeBtn : KillEncode)->SetVisible(true);
}

void TAacMain::HideButton(RunButton button) {
    (button == RunButton::EncodeBtn ? EncodeBtn : KillEncode)->SetVisible(false);
}

bool TAacMain::ControlEnabled(LockedControl control) const {
    return LockedControlOf(control)->Enabled();
}

void TAacMain::SetControlEnabled(LockedControl control, bool enabled) {
    LockedControlOf(control)->SetEnabled(enabled);
    // ParallelBox is not a LockedControl; it shares PriorityBox's enabled state.
    if (control == LockedControl::PriorityBox) {
        ParallelBox->SetEnabled(enabled);
    }
}

void TAacMain::MarkEntry(int position, const EntryMark& mark) {
    DestList->MarkEntry(position, mark);
}

void TAacMain::ShowProgress(const RunProgress& progress) {
    StatusBar->ShowProgress(static_cast<int>(progress.Ended()), static_cast<int>(progress.Total()),
                            progress.Text());
    // An empty run reports 0 and avoids dividing by zero. For example, 3 ended out of 12 gives
    // 0.25 with 9 left.
    const double fraction = progress.Total() == 0 ? 0.0
                                                  : static_cast<double>(progress.Ended()) /
                                                        static_cast<double>(progress.Total());
    application_.ShowTaskbarProgress(fraction,
                                     static_cast<int64_t>(progress.Total() - progress.Ended()));
}

void TAacMain::HideProgress() {
    StatusBar->HideProgress();
    application_.HideTaskbarProgress();
}

void TAacMain::SetStatusText(const std::string& text) {
    StatusBar->SetSimpleText(text);
}

std::string TAacMain::ApplicationTitle() const {
    return application_.Title();
}

void TAacMain::SetApplicationTitle(const std::string& title) {
    application_.SetTitle(title);
}

void TAacMain::MinimizeApplication() {
    application_.Minimize();
}

void TAacMain::RestoreApplication() {
    application_.Restore();
}

void TAacMain::MessageBox(const std::string& text) {
    application_.MessageBox(text);
}

void TAacMain::Beep() {
    application_.Beep();
}

int TAacMain::ChangeDirectory(const std::string& folder) {
    // Passes the free function's result through unchanged.
    return corvane::ChangeDirectory(folder);
}

void TAacMain::SetHomeDirCaption(const std::string& caption) {
    HomeDir->SetCaption(caption);
}

void TAacMain::SetQuarDirCaption(const std::string& caption) {
    QuarDir->SetCaption(caption);
}

void TAacMain::SetOutputDirCaption(const std::string& caption) {
    OutputDir->SetCaption(caption);
}

void TAacMain::SetCheckMinimizeChecked(bool checked) {
    CheckMinimize->SetChecked(checked);
}

void TAacMain::SetCheckBeepChecked(bool checked) {
    CheckBeep->SetChecked(checked);
}

void TAacMain::SetCheckHideEncChecked(bool checked) {
    CheckHideEnc->SetChecked(checked);
}

void TAacMain::WaitHandlingMessages(std::span<const EndNotice> notices,
                                    std::chrono::milliseconds timeout) {
    // Only an abort that arrives during this wait ends it early. If the flag was already set when
    // the wait began, the predicate stays false, so the wait runs until its notices or the timeout
    // instead of returning at once every time.
    const bool stopAlreadySet = AbortRequested();
    application_.WaitHandlingMessages(
        notices, timeout, [this, stopAlreadySet] { return !stopAlreadySet && AbortRequested(); });
}

bool TAacMain::AbortRequested() const {
    // No record means no abort, which is the case before the first showing and after closing.
    return AacCfg != nullptr && AacCfg->AbortRequested;
}

}  // namespace corvane
