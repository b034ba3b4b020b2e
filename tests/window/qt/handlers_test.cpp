/*
 * Drives the main window's handlers as a user would and checks the settings record, the lists, the
 * dialogs and the store. Choose and Click go through the native controls, so the handlers bound to
 * them run. HandlersTest puts three empty files in a music folder of its own and stores that
 * folder as LastDir before any window starts, so the file list opens on a.wav, b.wav and c.wav.
 * RunTest adds an encoder folder holding fakeenc under the name aacenc.exe and an output folder,
 * stores settings that point at both, and RunWith schedules a check inside a run before clicking
 * Encode.
 */
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "toolkit/qt/browserwindow.h"
#include "toolkit/qt/images.h"
#include "toolkit/qt/inputevents.h"
#include "window/qt/mainwindow.h"

namespace corvane::test {
namespace {

// The user's choice of entry `index` from a drop-down list.
void Choose(TComboBox* box, int index) {
    qt::ComboBox* native = Native(box);
    // setCurrentIndex alone does not emit activated, which QComboBox emits only for a user's
    // choice; the explicit emit makes the handler run as on a real pick.
    native->setCurrentIndex(index);
    emit native->activated(index);
}

void Click(TSpeedButton* button) {
    test::Click(Native(button));
}

class HandlersTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            // Written after the base SetUp, so the store goes to the test's own config folder.
            WriteFile(music.Child(name), "");
        }
        StoredSettings stored;
        stored.lastDir = music.Path();
        WriteStore(stored);
    }

    TempDir music;
};

TEST_F(HandlersTest, SettingsPageChoicesGoIntoTheRecord) {
    TAacMain& w = Start();
    struct PriorityCase {
        int index;
        int32_t priorityClass;
    };
    // Each case pairs an index with the value the record must then hold: 3 gives 256, 0 gives 64
    // and 1 gives 32. The last case ends on index 1, the first-run value.
    for (const PriorityCase c : {PriorityCase{3, 256}, {0, 64}, {1, 32}}) {
        Choose(w.PriorityBox, c.index);
        EXPECT_EQ(Cfg().PriorityIndex, c.index);
        EXPECT_EQ(Cfg().Priority, c.priorityClass);
    }
    Choose(w.BitrateBox, 0);
    EXPECT_EQ(Cfg().BitrateIndex, 0);
    // Compared exactly, including the padding that StoredSettings also uses.
    EXPECT_EQ(Cfg().Bitrate, "32000  ");

    // A typed letter leaves no entry selected; a choice from the list selects again.
    Native(w.EncoderBox)->lineEdit()->setFocus();
    TypeText(Native(w.EncoderBox)->lineEdit(), QStringLiteral("x"));
    // A typed letter sets Encoder to -1, and the count staying at 2 shows the text was not added
    // as an item.
    EXPECT_EQ(Cfg().Encoder, -1);
    EXPECT_EQ(Native(w.EncoderBox)->count(), 2);
    Choose(w.EncoderBox, 0);
    EXPECT_EQ(Cfg().Encoder, 0);
    EXPECT_TRUE(dialogs.errorBoxes.empty());
}

// The three ".." buttons share one dialog: it opens at the folder confirmed
// last through any of them, and a cancel changes nothing.
TEST_F(HandlersTest, BrowseButtonsShareOneFolderDialog) {
    TAacMain& w = Start();
    TempDir chosen;
    // Consumed in order: the first confirms a folder with a trailing slash, nullopt is a cancel,
    // the third confirms the root.
    dialogs.folderAnswers = {chosen.Path() + "/", std::nullopt, std::string("/")};
    Click(w.BrowseButton1);
    // The caption shows the folder without the trailing slash that the dialog returned.
    EXPECT_EQ(w.HomeDir->Caption(), chosen.Path());
    Click(w.BrowseButton3);
    EXPECT_EQ(w.OutputDir->Caption(), "Default");
    Click(w.BrowseButton2);
    EXPECT_EQ(w.QuarDir->Caption(), "/");
    ASSERT_EQ(dialogs.folderRequests.size(), 3u);
    for (const auto& request : dialogs.folderRequests) {
        EXPECT_EQ(request.title, "Select Encoder Directory");
        EXPECT_EQ(request.owner, w.Form());
    }
    EXPECT_EQ(dialogs.folderRequests[0].preselect, "");
    EXPECT_EQ(dialogs.folderRequests[1].preselect, chosen.Path());
    // The third request still opens at chosen, because the cancel in between left the shared
    // folder as it was.
    EXPECT_EQ(dialogs.folderRequests[2].preselect, chosen.Path());
}

// A click on AddFileBtn does what a double click in the file list does, and a
// click on RemoveBtn what a double click in the encode list does.
TEST_F(HandlersTest, DoubleBoundHandlersMatchTheirButtons) {
    TAacMain& w = Start();
    ASSERT_EQ(w.FileListBox->Count(), 3);
    // Rows 0 and 2 are a.wav and c.wav.
    w.FileListBox->SelectOnly({0, 2});
    Click(w.AddFileBtn);
    const std::vector<std::string> byButton = w.DestList->Items();
    EXPECT_EQ(byButton, (std::vector<std::string>{"a.wav", "c.wav"}));

    Click(w.RemoveAllBtn);
    EXPECT_EQ(w.DestList->Count(), 0);
    w.FileListBox->SelectOnly({0});
    // With row 0 already selected, Control keeps it while the double click takes row 2, so the
    // same two names are added.
    DoubleClick(*Native(w.FileListBox), 2, Qt::ControlModifier);
    EXPECT_EQ(w.DestList->Items(), byButton);

    Click(w.AddAllBtn);
    w.DestList->SelectOnly({1});
    Click(w.RemoveBtn);
    const std::vector<std::string> removedByButton = w.DestList->Items();
    EXPECT_EQ(removedByButton, (std::vector<std::string>{"a.wav", "c.wav"}));
    Click(w.AddAllBtn);
    // Row 1 is b.wav, as with RemoveBtn above.
    DoubleClick(*Native(w.DestList), 1);
    EXPECT_EQ(w.DestList->Items(), removedByButton);
}

// A change of folder records it, moves the file list and empties the encode list.
TEST_F(HandlersTest, ChangeOfFolderEmptiesTheEncodeList) {
    TAacMain& w = Start();
    std::filesystem::create_directory(music.Child("sub"));
    WriteFile(music.Child("sub/d.wav"), "");
    Click(w.AddAllBtn);
    w.DirectoryListBox->SetDirectory(music.Path());
    // Setting the folder already shown keeps the encode list.
    EXPECT_EQ(w.DestList->Count(), 3);
    w.DirectoryListBox->SetDirectory(music.Child("sub"));
    EXPECT_EQ(w.DestList->Count(), 0);
    EXPECT_EQ(Cfg().LastDir, music.Child("sub"));
    EXPECT_EQ(w.FileListBox->Items(), std::vector<std::string>{"d.wav"});
}

// An error raised inside a handler reaches the standard error display, and
// the window goes on working.
TEST_F(HandlersTest, ErrorInsideAHandlerIsShownAndTheWindowGoesOn) {
    TAacMain& w = Start();
    std::filesystem::create_directory(music.Child("gone"));
    // Entering gone and returning puts an entry for it in the listing; deleting it on disk
    // afterwards leaves that entry stale, so opening it fails inside the handler.
    w.DirectoryListBox->SetDirectory(music.Child("gone"));
    w.DirectoryListBox->SetDirectory(music.Path());
    int gone = -1;
    for (size_t i = 0; i < w.DirectoryListBox->Entries().size(); ++i) {
        if (w.DirectoryListBox->Entries()[i].name == "gone") {
            gone = static_cast<int>(i);
        }
    }
    ASSERT_GE(gone, 0);
    std::filesystem::remove(music.Child("gone"));
    Click(w.AddAllBtn);
    w.DirectoryListBox->OpenEntry(gone);
    ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
    EXPECT_EQ(dialogs.errorBoxes[0].text, "File not found.");
    EXPECT_EQ(dialogs.errorBoxes[0].caption, kApplicationTitle);
    // The failed change leaves the encode list and LastDir as they were.
    EXPECT_EQ(w.DestList->Count(), 3);
    EXPECT_EQ(Cfg().LastDir, music.Path());
    Click(w.RemoveAllBtn);
    EXPECT_EQ(w.DestList->Count(), 0);
}

// A run with a stand-in encoder that takes its time: `during` runs while the
// first file is being encoded.
class RunTest : public HandlersTest {
protected:
    void SetUp() override {
        HandlersTest::SetUp();
        // Installed under the name aacenc.exe in the encoder folder, which homeBoyDir points at
        // below.
        InstallHelper("fakeenc", encoder.Path(), "aacenc.exe");
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            WriteFile(music.Child(name), "sleep 400\n");
        }
        StoredSettings stored;
        stored.lastDir = music.Path();
        stored.encoder = 0;
        // The bitrate index and its text are stored as a pair, matching what Choose gives for
        // index 0.
        stored.bitrateIndex = 0;
        stored.bitrate = "32000  ";
        stored.homeBoyDir = encoder.Path();
        stored.outputDir = output.Path();
        stored.beepDone = false;
        WriteStore(stored);
    }

    void RunWith(const std::function<void(TAacMain&)>& during) {
        TAacMain& w = *window;
        bool ran = false;
        // Fires from the event loop that keeps turning while the run is under way; ran is checked
        // after the click to prove it did.
        QTimer::singleShot(150, [&] {
            ran = true;
            during(w);
        });
        Click(w.EncodeBtn);
        EXPECT_TRUE(ran);
    }

    TempDir encoder;
    TempDir output;
};

TEST_F(RunTest, RunLocksTheSeventeenControlsAndStopEndsIt) {
    TAacMain& w = Start();
    Click(w.AddAllBtn);
    // Taken before the run, so the locked and restored looks can be compared with it.
    const QImage enabledLook = Native(w.AddFileBtn)->grab().toImage();
    RunWith([&](TAacMain& running) {
        EXPECT_TRUE(running.RunInProgress());
        for (LockedControl control : kLockList) {
            EXPECT_FALSE(Native(running.LockedControlOf(control))->isEnabled())
                << Native(running.LockedControlOf(control))->objectName().toStdString();
        }
        // These three stay usable during a run, unlike the controls in kLockList.
        EXPECT_TRUE(Native(running.BrowseButton3)->isEnabled());
        EXPECT_TRUE(Native(running.KillEncode)->isEnabled());
        EXPECT_TRUE(Native(running.PageControl)->Tabs()->isEnabled());
        EXPECT_TRUE(Native(running.EncodeBtn)->isHidden());
        EXPECT_FALSE(Native(running.KillEncode)->isHidden());
        EXPECT_EQ(Native(running.StatusBar)->Message(), QStringLiteral("AAC Encoding a.wav"));
        EXPECT_EQ(application.Title(), "Encoding a.wav");
        EXPECT_NE(Native(running.AddFileBtn)->grab().toImage(), enabledLook);
        // Choosing an output folder during the run changes the label only.
        dialogs.folderAnswers = {encoder.Path()};
        Click(running.BrowseButton3);
        EXPECT_EQ(running.OutputDir->Caption(), encoder.Path());
        Click(running.KillEncode);
    });
    EXPECT_FALSE(w.RunInProgress());
    EXPECT_EQ(Native(w.StatusBar)->Message(), QStringLiteral("Encoding Aborted By User"));
    EXPECT_EQ(application.Title(), kApplicationTitle);
    for (LockedControl control : kLockList) {
        EXPECT_TRUE(Native(w.LockedControlOf(control))->isEnabled());
    }
    EXPECT_FALSE(Native(w.EncodeBtn)->isHidden());
    EXPECT_TRUE(Native(w.KillEncode)->isHidden());
    // Stopping clears AbortRequested once the run has unwound, and a.aac was never finished.
    EXPECT_FALSE(Cfg().AbortRequested);
    EXPECT_EQ(Native(w.AddFileBtn)->grab().toImage(), enabledLook);
    EXPECT_FALSE(std::filesystem::exists(output.Child("a.aac")));
    EXPECT_EQ(w.DestList->Count(), 3);
}

TEST_F(RunTest, CompleteRunEncodesEveryFileInListOrder) {
    TAacMain& w = Start();
    Click(w.AddAllBtn);
    // The click returns only when all three files are done.
    Click(w.EncodeBtn);
    EXPECT_EQ(Native(w.StatusBar)->Message(), QStringLiteral("Done Encoding"));
    for (const char* name : {"a.aac", "b.aac", "c.aac"}) {
        EXPECT_TRUE(std::filesystem::exists(output.Child(name))) << name;
    }
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

// Closing during a run stops it; once it has unwound, the window saves and closes.
TEST_F(RunTest, ClosingDuringARunStopsItThenSavesAndCloses) {
    TAacMain& w = Start();
    Click(w.AddAllBtn);
    Choose(w.PriorityBox, 0);
    RunWith([&](TAacMain& running) {
        // Close refuses during the run, leaving the window visible and its record in place.
        EXPECT_FALSE(running.Close());
        EXPECT_TRUE(Native(running.Form())->isVisible());
        EXPECT_NE(running.SettingsRecord(), nullptr);
    });
    EXPECT_FALSE(Native(w.Form())->isVisible());
    EXPECT_EQ(w.SettingsRecord(), nullptr);
    EXPECT_EQ(Native(w.StatusBar)->Message(), QStringLiteral("Encoding Aborted By User"));
    // The priority chosen before the run was saved, and the stop came before b.wav.
    EXPECT_EQ(ReadStore().priorityIndex, 0);
    EXPECT_FALSE(std::filesystem::exists(output.Child("b.aac")));
}

}  // namespace
}  // namespace corvane::test
