/*
 * Tests TAacMain built over FakeToolkit, FakeApplication and RecordingDialogs. Each test drives
 * the window by clicking fakes or calling their stored handlers, then reads the fakes' fields
 * back. SetUp points the settings store at a fresh config folder, fills a music folder with two
 * wav files, a text file and a subfolder, and stores that folder as the last folder. Only after
 * that does it build the window. Until the form is first made visible, the settings record is null
 * and the file list stays at the work folder, so most tests begin with Form().SetVisible(true).
 */
#include "window/mainaac.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/testplatform.h"
#include "support/testsupport.h"
#include "system/paths.h"
#include "window/fakecontrols.h"
#include "window/recordingdialogs.h"
#include "window/storedsettings.h"

// The window written once, over recording controls: no toolkit is linked here.
namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class WindowOverFakesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends the settings store to this test's own folder, so settings stored by other runs
        // cannot reach the window.
        test::SetTestEnvironment("XDG_CONFIG_HOME", config_.Path());
        // A separate work folder makes the file list's first folder differ from the stored one, so
        // the tests can see whether the show step moved it.
        ASSERT_EQ(ChangeDirectory(work.Path()), 0);
        // notes.txt and the sub folder never appear in the file list. The list shows a.wav before
        // b.wav even though b.wav is written first.
        for (const char* name : {"b.wav", "a.wav", "notes.txt"}) {
            WriteFile(music.Child(name), "");
        }
        fs::create_directory(music.Child("sub"));
        WriteFile(music.Child("sub/c.wav"), "");
        StoredSettings stored;
        stored.lastDir = music.Path();
        // Written before the window is made, so the stored last folder is there when the window
        // starts.
        WriteStore(stored);
        window = std::make_unique<TAacMain>(toolkit, application, SaveFailurePrompt{}, volumes);
    }

    template <typename T>
    T& Fake(const std::string& name) {
        return toolkit.Get<T>(name);
    }
    FakeForm& Form() { return *toolkit.form; }
    // Reads the names pointer the view was last given, so the list must have been shown at least
    // once.
    const Names& Shown(const std::string& list) { return *Fake<FakeNameListView>(list).names; }

    ScopedCurrentDirectory restore_;
    TempDir config_;
    TempDir work;
    TempDir music;
#ifdef _WIN32
    VolumeState volumes;  // the drives of the test run's Wine prefix
#else
    VolumeState volumes{{{"/", "", "ext4", ""}}};
#endif
    RecordingDialogs dialogs;
    // Declaration order matters. The dialogs come before the application that takes them, and the
    // window comes last, so it is destroyed first while the toolkit and application it uses still
    // exist.
    FakeApplication application{dialogs};
    FakeToolkit toolkit;
    std::unique_ptr<TAacMain> window;
};

// Every control is made from its description, on its parent, and takes the
// first state and the place in the keyboard order the description gives it.
TEST_F(WindowOverFakesTest, WindowIsBuiltFromItsDescription) {
    TAacMain& w = *window;
    EXPECT_EQ(toolkit.formDescription->caption, std::string(TAacMain::kCaption));
    // Exactly one control per description. Each control got its own description object and the
    // parent it names, with the form as the parent of controls under kMainForm.
    ASSERT_EQ(toolkit.controls.size(), MainWindowControls().size());
    for (const ControlDescription& description : MainWindowControls()) {
        SCOPED_TRACE(description.name);
        EXPECT_EQ(toolkit.descriptions.at(description.name), &description);
        const std::string parent = description.parent;
        EXPECT_EQ(toolkit.parents.at(description.name), parent == kMainForm.name
                                                            ? static_cast<TControl*>(&Form())
                                                            : toolkit.controls.at(parent));
        EXPECT_EQ(w.Control(description.name), toolkit.controls.at(description.name));
        // KillEncode is the only control that starts hidden, and every control starts enabled.
        EXPECT_EQ(toolkit.controls.at(description.name)->Visible(),
                  description.name != std::string("KillEncode"));
        EXPECT_TRUE(toolkit.controls.at(description.name)->Enabled());
    }

    EXPECT_EQ(w.Form(), &Form());
    EXPECT_EQ(application.MainForm(), &Form());
    EXPECT_EQ(AacMain, &w);
    EXPECT_FALSE(Form().Visible());
    EXPECT_EQ(w.PageControl->ActivePageIndex(), 0);
    // Before the show step the three boxes hold their items but have no selection and empty text.
    EXPECT_EQ(Fake<FakeComboBox>("BitrateBox").items.size(), 14u);
    EXPECT_EQ(Fake<FakeComboBox>("PriorityBox").items,
              (Names{"Idle", "Normal", "High", "Realtime"}));
    EXPECT_EQ(Fake<FakeComboBox>("EncoderBox").items, (Names{"Homeboy", "Tavrin/Quartex"}));
    for (TComboBox* box : {w.BitrateBox, w.PriorityBox, w.EncoderBox}) {
        EXPECT_EQ(box->ItemIndex(), -1);
        EXPECT_EQ(box->Text(), "");
    }
    EXPECT_FALSE(w.CheckMinimize->Checked());
    EXPECT_TRUE(w.CheckHideEnc->Checked());
    EXPECT_TRUE(w.CheckBeep->Checked());
    EXPECT_EQ(w.HomeDir->Caption(), "None");
    EXPECT_EQ(w.OutputDir->Caption(), "Default");
    EXPECT_EQ(Fake<FakeLabel>("Label15").focusControl, w.EncoderBox);
    EXPECT_EQ(w.StatusBar->SimpleText(), "");
    EXPECT_EQ(w.FileListBox->Directory(), work.Path());
    EXPECT_EQ(w.SettingsRecord(), nullptr);

    // Maps each pointer in the form's tab order back to its name by searching the control map,
    // keeping the form's order.
    Names order;
    for (TControl* control : Form().tabOrder) {
        for (const auto& [name, made] : toolkit.controls) {
            if (made == control) {
                order.push_back(name);
            }
        }
    }
    EXPECT_EQ(order, (Names{"PageControl", "DirectoryListBox", "FileListBox", "DestList",
                            "DriveComboBox", "BitrateBox", "PriorityBox", "CheckMinimize",
                            "CheckHideEnc", "CheckBeep", "EncoderBox", "GroupBox1", "GroupBox2",
                            "GroupBox3", "ParallelBox", "Panel1", "ButtonPanel"}));
}

// The show step positions the browsers at the stored folder; from there the
// user's moves run the change chain: folder, file list, LastDir, encode list.
TEST_F(WindowOverFakesTest, ShowStepAndTheChangeChainRunOverTheControls) {
    TAacMain& w = *window;
    // The first showing runs the show step. The record is made, the boxes take their values (the
    // bitrate text keeps its trailing space) and the browsers move to the stored folder.
    Form().SetVisible(true);
    ASSERT_NE(w.SettingsRecord(), nullptr);
    EXPECT_EQ(w.BitrateBox->Text(), "128000 ");
    EXPECT_EQ(w.EncoderBox->Text(), "Tavrin/Quartex");
    EXPECT_EQ(w.SettingsRecord()->LastDir, music.Path());
    EXPECT_EQ(Shown("FileListBox"), (Names{"a.wav", "b.wav"}));
    auto& folders = Fake<FakeFolderListView>("DirectoryListBox");
    ASSERT_GE(folders.current, 0);
    EXPECT_EQ(folders.entries[static_cast<size_t>(folders.current)].path, music.Path());

    Fake<FakeSpeedButton>("AddAllBtn").Click();
    EXPECT_EQ(Shown("DestList"), (Names{"a.wav", "b.wav"}));

    // A second showing (a restore) runs no second show step.
    TAacCfg* record = w.SettingsRecord();
    Form().SetVisible(false);
    Form().SetVisible(true);
    EXPECT_EQ(w.SettingsRecord(), record);
    // The encode list keeps its two entries across the hide and the show.
    EXPECT_EQ(w.DestList->Count(), 2);

    // Made before sub is opened, so the folder list read on opening sub includes "gone" as its
    // last subfolder.
    fs::create_directory(music.Child("sub/gone"));
    const int sub = static_cast<int>(folders.entries.size()) - 1;
    ASSERT_EQ(folders.entries[static_cast<size_t>(sub)].name, "sub");
    // Calls the open handler directly, as a user opening the entry would. LastDir and the file
    // list follow the new folder, and the encode list is cleared.
    folders.onOpen(sub);
    EXPECT_EQ(w.SettingsRecord()->LastDir, music.Child("sub"));
    EXPECT_EQ(Shown("FileListBox"), (Names{"c.wav"}));
    EXPECT_EQ(w.DestList->Count(), 0);

    // A folder gone behind the list's back: the error is shown, nothing moves.
    Fake<FakeSpeedButton>("AddAllBtn").Click();
    // Removed after the list was built, so the entry is still shown though the folder no longer
    // exists.
    fs::remove(music.Child("sub/gone"));
    ASSERT_EQ(folders.entries.back().name, "gone");
    folders.onOpen(static_cast<int>(folders.entries.size()) - 1);
    ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
    EXPECT_EQ(dialogs.errorBoxes[0], (RecordingDialogs::Box{"File not found.", kApplicationTitle}));
    EXPECT_EQ(w.SettingsRecord()->LastDir, music.Child("sub"));
    // The c.wav added before the failed open is still listed, so a failed open leaves the encode
    // list as it was.
    EXPECT_EQ(w.DestList->Items(), (Names{"c.wav"}));
}

// Add Selected and Remove Selected, by button and by double click.
TEST_F(WindowOverFakesTest, EncodeListFollowsTheSelectionsOfTheListBoxes) {
    TAacMain& w = *window;
    Form().SetVisible(true);
    auto& files = Fake<FakeNameListView>("FileListBox");
    auto& encode = Fake<FakeNameListView>("DestList");

    // With nothing selected in the file list, the button adds nothing.
    Fake<FakeSpeedButton>("AddFileBtn").Click();
    EXPECT_EQ(w.DestList->Count(), 0) << "nothing selected";
    files.SetSelected(1, true);
    files.onDblClick();
    // Two double clicks with b.wav selected still leave a single b.wav in the encode list.
    files.onDblClick();
    EXPECT_EQ(Shown("DestList"), (Names{"b.wav"}));
    files.SetSelected(0, true);
    Fake<FakeSpeedButton>("AddFileBtn").Click();
    EXPECT_EQ(Shown("DestList"), (Names{"a.wav", "b.wav"}));

    encode.SetSelected(0, true);
    // Removes the selected first entry, a.wav.
    Fake<FakeSpeedButton>("RemoveBtn").Click();
    EXPECT_EQ(Shown("DestList"), (Names{"b.wav"}));
    encode.SetSelected(0, true);
    // A double click on the encode list removes its selected entry; no step here raises an error
    // box.
    encode.onDblClick();
    EXPECT_EQ(w.DestList->Count(), 0);
    EXPECT_TRUE(dialogs.errorBoxes.empty());
}

TEST_F(WindowOverFakesTest, SettingsPageChoicesGoIntoTheRecordAndTheLabels) {
    TAacMain& w = *window;
    Form().SetVisible(true);
    // Choosing index 3 stores PriorityIndex 3 and Priority 256.
    Fake<FakeComboBox>("PriorityBox").Choose(3);
    EXPECT_EQ(w.SettingsRecord()->PriorityIndex, 3);
    EXPECT_EQ(w.SettingsRecord()->Priority, 256);
    // The bitrate is stored as the item's text, padding included.
    Fake<FakeComboBox>("BitrateBox").Choose(0);
    EXPECT_EQ(w.SettingsRecord()->Bitrate, "32000  ");
    // Free typing leaves no entry selected, so Encoder becomes -1.
    Fake<FakeComboBox>("EncoderBox").Type("x");
    EXPECT_EQ(w.SettingsRecord()->Encoder, -1);

    // One confirm, with a trailing separator, for BrowseButton1, and a cancel for BrowseButton3.
    // HomeDir shows the folder without the separator and OutputDir keeps "Default". The second
    // request preselects the folder just confirmed through the other button and is owned by the
    // window's form.
    dialogs.folderAnswers = {music.Path() + kPathSeparator, std::nullopt};
    Fake<FakeSpeedButton>("BrowseButton1").Click();
    Fake<FakeSpeedButton>("BrowseButton3").Click();
    EXPECT_EQ(w.HomeDir->Caption(), music.Path());
    EXPECT_EQ(w.OutputDir->Caption(), "Default");
    ASSERT_EQ(dialogs.folderRequests.size(), 2u);
    EXPECT_EQ(dialogs.folderRequests[1].owner, w.Form());
    EXPECT_EQ(dialogs.folderRequests[1].preselect, music.Path());
}

// The run's view of the window: the lock list, the buttons, the status text.
TEST_F(WindowOverFakesTest, RunLocksTheSeventeenControlsAndReportsAnEmptyList) {
    TAacMain& w = *window;
    Form().SetVisible(true);
    // Encoding an empty list only puts "List is Empty !" in the status bar.
    Fake<FakeSpeedButton>("EncodeBtn").Click();
    EXPECT_EQ(w.StatusBar->SimpleText(), "List is Empty !");

    // The first call disables every control in kLockList and ParallelBox, but leaves BrowseButton3
    // and KillEncode enabled; the second call enables the locked list again.
    w.ToggleControls();
    for (LockedControl control : kLockList) {
        EXPECT_FALSE(w.LockedControlOf(control)->Enabled()) << static_cast<int>(control);
    }
    EXPECT_FALSE(w.ParallelBox->Enabled()) << "follows the priority box";
    EXPECT_TRUE(w.BrowseButton3->Enabled());
    EXPECT_TRUE(w.KillEncode->Enabled());
    Fake<FakeSpeedButton>("AddAllBtn").Click();
    EXPECT_EQ(w.DestList->Count(), 0) << "a disabled button takes no click";
    w.ToggleControls();
    for (LockedControl control : kLockList) {
        EXPECT_TRUE(w.LockedControlOf(control)->Enabled()) << static_cast<int>(control);
    }
}

// Where each entry stands and how far the run is reach the encode list, the
// status bar and the taskbar entry; a change of the list takes the marks away.
TEST_F(WindowOverFakesTest, MarksAndProgressOfARunReachTheControls) {
    TAacMain& w = *window;
    Form().SetVisible(true);
    Fake<FakeSpeedButton>("AddAllBtn").Click();
    auto& encode = Fake<FakeNameListView>("DestList");
    const EntryMark failed{EntryState::Failed, "exit code 3"};
    // Row 7 lies past the two entries and is not recorded; only row 1 reaches the view.
    w.MarkEntry(1, failed);
    w.MarkEntry(7, {EntryState::Done, ""});
    EXPECT_EQ(w.DestList->EntryMarkOf(1), failed);
    EXPECT_EQ(encode.marked, std::vector<int>{1});
    ASSERT_EQ(encode.marks->size(), 2u);
    EXPECT_EQ((*encode.marks)[1], failed);

    // After the first of the two entries ends, the status bar shows "1/2" before the progress
    // text, and the taskbar gets fraction 0.5 and count 1.
    RunProgress progress({100, 300});
    progress.FileEnded(0, std::chrono::seconds(1));
    w.ShowProgress(progress);
    EXPECT_EQ(Fake<FakeStatusBar>("StatusBar").progress, "1/2 " + progress.Text());
    ASSERT_TRUE(application.taskbar.has_value());
    EXPECT_EQ(*application.taskbar, (std::pair<double, int64_t>{0.5, 1}));
    w.HideProgress();
    EXPECT_EQ(Fake<FakeStatusBar>("StatusBar").progress, "");
    EXPECT_FALSE(application.taskbar.has_value());

    // Any change to the encode list drops every mark, both in the list and in the view.
    w.DestList->Add("c.wav");
    EXPECT_EQ(w.DestList->EntryMarkOf(1), EntryMark{});
    EXPECT_TRUE(encode.marks->empty());
    EXPECT_TRUE(encode.marked.empty());
}

// Closing saves the settings as they stand and releases the record.
TEST_F(WindowOverFakesTest, ClosingSavesAndReleasesTheRecord) {
    TAacMain& w = *window;
    Form().SetVisible(true);
    Fake<FakeCheckBox>("CheckMinimize").SetChecked(true);
    // Set straight on the label; closing reads the caption into the stored quartexDir.
    w.QuarDir->SetCaption("/enc/quar");
    // Close saves the check box, the label and the last folder, releases the record and returns
    // true, so the form hides.
    EXPECT_TRUE(w.Close());
    EXPECT_FALSE(Form().Visible());
    EXPECT_EQ(w.SettingsRecord(), nullptr);
    const StoredSettings stored = ReadStore();
    EXPECT_TRUE(stored.minimize);
    EXPECT_EQ(stored.quartexDir, "/enc/quar");
    EXPECT_EQ(stored.lastDir, music.Path());
}

}  // namespace
}  // namespace corvane::test
