#include "window/mainaac.h"

#include <algorithm>

namespace corvane {

// Restoring from the minimized state shows the window again; only the first
// showing runs the show step.
void TAacMain::OnShow() {
    if (shown_) {
        return;
    }
    shown_ = true;
    Guard([this] { FormShow(); });
}

// A close during a run acts as Stop; the window closes once the run has
// unwound (EncodeBtnClick), so the record outlives every use by the run.
bool TAacMain::OnClose() {
    if (batch_ != nullptr && batch_->Running()) {
        batch_->RequestClose();
        return false;
    }
    Guard([this] { FormClose(); });
    return true;
}

// After a record that failed to come into being, the window goes on with one
// holding every value that can still be read (first-run values for the rest),
// showing them in the boxes, so that it stays usable and closing repairs what
// was damaged without touching what was intact. A store that cannot be read at
// all is not read again: its busy time-out has been waited out once already.
void TAacMain::MakeRecord() {
    try {
        AacCfg = std::make_unique<TAacCfg>(*this, application_);
    } catch (const Exception& error) {
        const bool storeReadable = dynamic_cast<const EStoreError*>(&error) == nullptr;
        AacCfg = std::make_unique<TAacCfg>(
            TAacCfg::Recover{DirectoryListBox->Directory(), storeReadable}, *this, application_);
        batch_ = std::make_unique<BatchRun>(*this, *AacCfg);
        SelectStoredEntries();
        throw;
    }
    batch_ = std::make_unique<BatchRun>(*this, *AacCfg);
}

void TAacMain::SelectStoredEntries() {
    BitrateBox->SetItemIndex(AacCfg->BitrateIndex);
    EncoderBox->SetItemIndex(AacCfg->Encoder);
    PriorityBox->SetItemIndex(AacCfg->PriorityIndex);
    // A count stored on a machine with more processors shows as the most this one offers.
    ParallelBox->SetItemIndex(std::min(AacCfg->Parallel, ParallelBox->ItemCount()) - 1);
}

// Setting the drive runs the change chain, which rewrites LastDir; the stored
// folder is kept before.
void TAacMain::PositionBrowsers() {
    const std::string copy = AacCfg->LastDir;
    if (AacCfg->LastDir.empty()) {
        throw ERangeError(kEmptyLastDirMessage);
    }
    DriveComboBox->SetDrive(AacCfg->LastDir);
    DirectoryListBox->SetDirectory(copy);
    FileListBox->ApplyFilePath(AacCfg->LastDir);
}

void TAacMain::FormShow() {
    MakeRecord();
    SelectStoredEntries();
    PositionBrowsers();
}

// Save errors are the user's to settle: try again, or close without storing.
// Either way the window closes, and the record goes only after the last Save.
void TAacMain::FormClose() {
    if (AacCfg != nullptr) {
        for (;;) {
            try {
                AacCfg->Save();
                break;
            } catch (const Exception& error) {
                if (saveFailurePrompt_(ErrorDisplayTextWithDetail(error), application_.Title()) !=
                    SaveFailureChoice::Retry) {
                    break;
                }
            }
        }
    }
    batch_.reset();
    AacCfg.reset();
}

}  // namespace corvane
