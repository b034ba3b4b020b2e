/*
 * Builds the main window from the description table through the toolkit, keeps a name-to-control
 * map, and exposes typed pointers to the controls as fields. Construction runs in a fixed order:
 * default the save-failure prompt, build, wire events, publish the window, then raise the drive
 * box's first change. Build throws as soon as a name is missing or of another class.
 */
#include "window/mainaac.h"

#include <vector>

#include "system/exception.h"

namespace corvane {

TAacMain* AacMain = nullptr;

TAacMain::TAacMain(Toolkit& toolkit, TApplication& application, SaveFailurePrompt saveFailurePrompt,
                   VolumeState& volumes)
    : application_(application),
      saveFailurePrompt_(std::move(saveFailurePrompt)),
      processes_(MakeEncoderProcesses(toolkit.Consoles())) {
    // With no prompt given, the application's save-failure box is used; the lambda keeps a
    // reference to that dialogs object, which must outlive the prompt.
    if (!saveFailurePrompt_) {
        saveFailurePrompt_ = [&dialogs = application_.DialogBoxes()](const std::string& text,
                                                                     const std::string& caption) {
            return dialogs.AskAfterSaveFailure(text, caption);
        };
    }
    Build(toolkit, volumes);
    WireEvents();

    // Reached only when Build and WireEvents did not throw, so AacMain never points at a
    // half-built window.
    AacMain = this;
    application_.SetMainForm(form_.get());
    // Last, so the handlers attached by WireEvents are already in place when the drive box reports
    // its first change.
    DriveComboBox->RaiseInitialChange();
}

TAacMain::~TAacMain() {
    // The global and the main form are cleared only while they still refer to this window, so
    // destroying one window never unregisters another.
    if (AacMain == this) {
        AacMain = nullptr;
    }
    if (application_.MainForm() == form_.get()) {
        application_.SetMainForm(nullptr);
    }
}

// Every control is made from its description, parents first; the window then
// gives them their first states and its tab order, and takes its fields.
void TAacMain::Build(Toolkit& toolkit, VolumeState& volumes) {
    form_ = toolkit.CreateForm(kMainForm);
    // Entered under kMainForm.name so the top-level entries, whose parent is that name, find the
    // form.
    controls_.emplace(kMainForm.name, form_.get());
    for (const ControlDescription& description : MainWindowControls()) {
        // at throws std::out_of_range when the parent is not yet created, hence the parents-first
        // order of the table.
        TControl& parent = *controls_.at(description.parent);
        controls_.emplace(description.name, &toolkit.CreateControl(description, parent));
    }
    // A second pass, after every control exists, because a label's focus control may be described
    // later, as BitrateBox is after Label3.
    for (const ControlDescription& description : MainWindowControls()) {
        TControl* control = controls_.at(description.name);
        if (auto* box = dynamic_cast<TComboBox*>(control)) {
            for (const std::string& entry : ChoiceEntries(description.choices)) {
                box->AddItem(entry);
            }
            // Items go in before the index, so index 0 names an existing entry; -1 leaves no
            // selection.
            box->SetItemIndex(description.index);
        }
        if (auto* box = dynamic_cast<TCheckBox*>(control)) {
            box->SetChecked(description.checked);
        }
        // The first character is nonzero only for a nonempty name; labels without a focus control
        // skip the lookup.
        if (auto* label = dynamic_cast<TLabel*>(control); label && *description.focusControl) {
            label->SetFocusControl(*controls_.at(description.focusControl));
        }
        if (auto* pages = dynamic_cast<TPageControl*>(control)) {
            pages->SetActivePageIndex(description.index);
        }
        if (!description.visible) {
            control->SetVisible(false);
        }
    }
    std::vector<TControl*> order;
    for (const ControlDescription* description : TabSequence()) {
        order.push_back(controls_.at(description->name));
    }
    form_->SetTabOrder(order);

    StatusBar = Bind<TStatusBar>("StatusBar");
    PageControl = Bind<TPageControl>("PageControl");
    Corvane = Bind<TTabSheet>("Corvane");
    ButtonPanel = Bind<TPanel>("ButtonPanel");
    Settings = Bind<TTabSheet>("Settings");
    // The list views are wrapped in objects the window owns; the public field is a non-owning
    // pointer that lives as long as the window.
    directoryListBox_ =
        std::make_unique<TDirectoryListBox>(*Bind<FolderListView>("DirectoryListBox"), volumes);
    DirectoryListBox = directoryListBox_.get();
    Label1 = Bind<TLabel>("Label1");
    Label2 = Bind<TLabel>("Label2");
    fileListBox_ = std::make_unique<TFileListBox>(*Bind<NameListView>("FileListBox"), volumes);
    FileListBox = fileListBox_.get();
    destList_ = std::make_unique<TListBox>(*Bind<NameListView>("DestList"));
    DestList = destList_.get();
    driveComboBox_ =
        std::make_unique<TDriveComboBox>(*Bind<DriveBoxView>("DriveComboBox"), volumes);
    DriveComboBox = driveComboBox_.get();
    AddFileBtn = Bind<TSpeedButton>("AddFileBtn");
    AddAllBtn = Bind<TSpeedButton>("AddAllBtn");
    RemoveBtn = Bind<TSpeedButton>("RemoveBtn");
    Label3 = Bind<TLabel>("Label3");
    Label4 = Bind<TLabel>("Label4");
    BitrateBox = Bind<TComboBox>("BitrateBox");
    PriorityBox = Bind<TComboBox>("PriorityBox");
    Label5 = Bind<TLabel>("Label5");
    About = Bind<TTabSheet>("About");
    Panel1 = Bind<TPanel>("Panel1");
    ProgramIcon = Bind<TImage>("ProgramIcon");
    Label8 = Bind<TLabel>("Label8");
    Label9 = Bind<TLabel>("Label9");
    Label10 = Bind<TLabel>("Label10");
    Label11 = Bind<TLabel>("Label11");
    Label6 = Bind<TLabel>("Label6");
    Label7 = Bind<TLabel>("Label7");
    CheckMinimize = Bind<TCheckBox>("CheckMinimize");
    CheckHideEnc = Bind<TCheckBox>("CheckHideEnc");
    CheckBeep = Bind<TCheckBox>("CheckBeep");
    RemoveAllBtn = Bind<TSpeedButton>("RemoveAllBtn");
    EncodeBtn = Bind<TSpeedButton>("EncodeBtn");
    Label12 = Bind<TLabel>("Label12");
    Label13 = Bind<TLabel>("Label13");
    Label14 = Bind<TLabel>("Label14");
    KillEncode = Bind<TSpeedButton>("KillEncode");
    EncoderBox = Bind<TComboBox>("EncoderBox");
    Label15 = Bind<TLabel>("Label15");
    GroupBox1 = Bind<TGroupBox>("GroupBox1");
    GroupBox2 = Bind<TGroupBox>("GroupBox2");
    BrowseButton1 = Bind<TSpeedButton>("BrowseButton1");
    BrowseButton2 = Bind<TSpeedButton>("BrowseButton2");
    HomeDir = Bind<TLabel>("HomeDir");
    QuarDir = Bind<TLabel>("QuarDir");
    BrowseFolder = std::make_unique<TBrowseFolder>(application_.DialogBoxes());
    BrowseFolder->SetTitle(kBrowseFolderTitle);
    GroupBox3 = Bind<TGroupBox>("GroupBox3");
    BrowseButton3 = Bind<TSpeedButton>("BrowseButton3");
    OutputDir = Bind<TLabel>("OutputDir");
    ParallelLabel = Bind<TLabel>("ParallelLabel");
    ParallelBox = Bind<TComboBox>("ParallelBox");
}

template <typename T>
T* TAacMain::Bind(std::string_view name) const {
    auto* control = dynamic_cast<T*>(Control(name));
    // nullptr covers both an unknown name, for which Control returns nullptr, and a control of
    // another class, hence one message for both.
    if (control == nullptr) {
        throw Exception("The window's control " + std::string(name) +
                        " is missing or of another class");
    }
    return control;
}

// Lookup that returns nullptr instead of throwing, unlike controls_.at in Build.
TControl* TAacMain::Control(std::string_view name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

void TAacMain::Show() {
    form_->SetVisible(true);
}

bool TAacMain::Close() {
    return form_->Close();
}

}  // namespace corvane
