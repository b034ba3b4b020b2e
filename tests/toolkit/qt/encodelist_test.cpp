/*
 * Tests the window's destination list through BrowserWindow: adding the selected or all names from
 * the file list, removing the selected or all, list order and letter case, names that are not
 * UTF-8, a capacity limit, and TListBox on its own. Each fixture fills a temporary folder with
 * five empty .wav files plus an empty folder. It then builds the window and runs FormShow on the
 * wav folder, so the file list shows that folder before each test. Two helpers read a list's
 * selection: one checks it against the Qt view's selection model, and the other collects the
 * selected names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "browserwindow.h"
#include "support/testsupport.h"
#include "system/folderlisting.h"
#include "system/paths.h"
#include "toolkit/qt/native.h"

namespace corvane::qt {
namespace {

namespace fs = std::filesystem;
using test::BrowserWindow;
using test::TempDir;
using Names = std::vector<std::string>;

// The Qt view's own record of the selection and the list's bitmap agree.
void ExpectSelectionFollowsTheView(const NameList& list) {
    // Native yields the Qt view behind the list, whose selection model is compared entry by entry
    // with the list's own flags.
    const NameListView& view = *test::Native(&list);
    int selected = 0;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Selected(i), view.selectionModel()->isSelected(view.model()->index(i, 0)))
            << "entry " << i;
        selected += list.Selected(i) ? 1 : 0;
    }
    EXPECT_EQ(list.SelectedCount(), selected);
    // The focused index is -1 exactly when the list is empty.
    EXPECT_EQ(list.ItemIndex() == -1, list.Count() == 0);
}

Names SelectedNames(const NameList& list) {
    Names names;
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Selected(i)) {
            names.push_back(list.Item(i));
        }
    }
    return names;
}

class EncodeListTest : public ::testing::Test {
protected:
    explicit EncodeListTest(int capacity = TListBox::kMaxCapacity) {
        fs::create_directories(Wav());
        fs::create_directories(temp_.Child("empty"));
        for (const char* name :
             {"delta.wav", "Alpha.wav", "charlie.WAV", "bravo.wav", "echo.wav"}) {
            test::WriteFile(Wav() + "/" + name, "");
        }
        // Runs in the temporary folder. restore_ is declared first, so it is destroyed last, after
        // the window and the folder.
        EXPECT_EQ(ChangeDirectory(temp_.Path()), 0);
        window_ = std::make_unique<BrowserWindow>(volumes_, capacity);
        // FormShow moves the browsers to the wav folder, so LastDir is set and folder changes are
        // handled from here on.
        window_->FormShow(Wav());
    }

    std::string Wav() const { return temp_.Child("wav"); }

    test::ScopedCurrentDirectory restore_;
    TempDir temp_;
    VolumeState volumes_{{{"/", "", "ext4", ""}}};
    std::unique_ptr<BrowserWindow> window_;
};

const Names kAll = {"Alpha.wav", "bravo.wav", "charlie.WAV", "delta.wav", "echo.wav"};

TEST_F(EncodeListTest, FileListShowsTheFolderInListOrder) {
    EXPECT_EQ(window_->FileListBox.Items(), kAll);
    EXPECT_EQ(window_->FileListBox.SelectedCount(), 0);
    EXPECT_EQ(window_->FileListBox.ItemIndex(), 0);
}

TEST_F(EncodeListTest, AddSelectedWithNothingSelectedAddsNothing) {
    BrowserWindow& w = *window_;
    w.FileListBoxDblClick();
    EXPECT_EQ(w.DestList.Count(), 0);
    w.DestList.Add("delta.wav");
    // ItemIndex is 0 but no entry is selected, so nothing is added and delta.wav stays alone.
    w.FileListBoxDblClick();
    EXPECT_EQ(w.DestList.Items(), (Names{"delta.wav"}));
}

TEST_F(EncodeListTest, AddSelectedAddsEachNameOnce) {
    BrowserWindow& w = *window_;
    w.FileListBox.SelectOnly({0, 3});
    w.FileListBoxDblClick();
    // The second call finds both names listed and adds nothing.
    w.FileListBoxDblClick();
    EXPECT_EQ(w.DestList.Items(), (Names{"Alpha.wav", "delta.wav"}));

    w.AddAllBtnClick();
    w.FileListBox.SelectOnly({0, 1, 2, 3, 4});
    w.FileListBoxDblClick();
    EXPECT_EQ(w.DestList.Items(), kAll);
    EXPECT_TRUE(w.errors.empty());
}

TEST_F(EncodeListTest, AddSelectedSkipsTheListedNameAndSortsTheOthersIn) {
    BrowserWindow& w = *window_;
    w.DestList.Add("charlie.WAV");
    w.DestList.Add("delta.wav");
    // Rows 4, 1 and 2 are echo, bravo and charlie. charlie.WAV is already listed, the other two
    // are sorted in around it, and the file list's selection stays as it was.
    w.FileListBox.SelectOnly({4, 1, 2});
    const Names selectedBefore = SelectedNames(w.FileListBox);
    w.FileListBoxDblClick();
    EXPECT_EQ(w.DestList.Items(), (Names{"bravo.wav", "charlie.WAV", "delta.wav", "echo.wav"}));
    EXPECT_EQ(SelectedNames(w.FileListBox), selectedBefore);
}

TEST_F(EncodeListTest, NamesDifferingOnlyInLetterCaseAreBothKept) {
    BrowserWindow& w = *window_;
    test::WriteFile(Wav() + "/Take.wav", "");
    test::WriteFile(Wav() + "/take.wav", "");
    // Leaving the folder and coming back rereads it, so the two new files are listed.
    w.DirectoryListBox.SetDirectory(temp_.Path());
    w.DirectoryListBox.SetDirectory(Wav());
    // The two new names follow echo.wav as rows 5 and 6, so list order compares letters regardless
    // of case and puts Take.wav before take.wav.
    w.FileListBox.SelectOnly({5, 6});
    ASSERT_EQ(SelectedNames(w.FileListBox), (Names{"Take.wav", "take.wav"}));
    w.FileListBoxDblClick();
    EXPECT_EQ(w.DestList.Items(), (Names{"Take.wav", "take.wav"}));
    w.AddAllBtnClick();
    EXPECT_EQ(w.DestList.Count(), 7);
    EXPECT_EQ(w.DestList.IndexOf("take.wav"), 6);
    // IndexOf matches case exactly.
    EXPECT_EQ(w.DestList.IndexOf("TAKE.wav"), -1);
}

TEST_F(EncodeListTest, DoubleClicksAddAndRemoveTogetherWithTheOtherSelectedEntries) {
    BrowserWindow& w = *window_;
    w.FileListBox.SetSelected(0, true);
    // Ctrl keeps row 0 selected, so the double click on row 3 adds both.
    test::DoubleClick(w.FileListBox.view, 3, Qt::ControlModifier);
    EXPECT_EQ(w.DestList.Items(), (Names{"Alpha.wav", "delta.wav"}));

    w.AddAllBtnClick();
    w.DestList.SetSelected(1, true);
    // Rows 1 and 3 are bravo.wav and delta.wav, and both are removed.
    test::DoubleClick(w.DestList.view, 3, Qt::ControlModifier);
    EXPECT_EQ(w.DestList.Items(), (Names{"Alpha.wav", "charlie.WAV", "echo.wav"}));

    // A plain double click selects only the clicked row, so just Alpha.wav is removed.
    test::DoubleClick(w.DestList.view, 0);
    EXPECT_EQ(w.DestList.Items(), (Names{"charlie.WAV", "echo.wav"}));
    EXPECT_TRUE(w.errors.empty());
}

TEST_F(EncodeListTest, AddAllWithAnEmptyFileListEmptiesTheList) {
    BrowserWindow& w = *window_;
    w.DestList.Add("Alpha.wav");
    // The file list is pointed at the empty folder directly. AddAll then clears the destination
    // list and adds nothing, and Add Selected finds no focused entry.
    w.FileListBox.ApplyFilePath(temp_.Child("empty"));
    ASSERT_EQ(w.FileListBox.Count(), 0);
    EXPECT_EQ(w.FileListBox.ItemIndex(), -1);
    w.AddAllBtnClick();
    EXPECT_EQ(w.DestList.Count(), 0);
    w.FileListBoxDblClick();
    EXPECT_EQ(w.DestList.Count(), 0);
}

TEST_F(EncodeListTest, AddAllIgnoresTheSelectionAndLeavesIt) {
    BrowserWindow& w = *window_;
    w.FileListBox.SelectOnly({1, 3});
    w.FileListBox.SetItemIndex(3);
    w.DestList.Add("zulu.wav");
    // zulu.wav is not in the folder and is dropped when AddAll clears the list.
    w.AddAllBtnClick();
    EXPECT_EQ(w.DestList.Items(), kAll);
    EXPECT_EQ(SelectedNames(w.FileListBox), (Names{"bravo.wav", "delta.wav"}));
    EXPECT_EQ(w.FileListBox.ItemIndex(), 3);
}

TEST_F(EncodeListTest, RemoveSelectedKeepsTheUnselectedInOrder) {
    BrowserWindow& w = *window_;
    w.AddAllBtnClick();
    w.DestList.SelectOnly({1, 3});
    w.RemoveBtnClick();
    EXPECT_EQ(w.DestList.Items(), (Names{"Alpha.wav", "charlie.WAV", "echo.wav"}));
    EXPECT_EQ(w.DestList.SelectedCount(), 0);
    ExpectSelectionFollowsTheView(w.DestList);
}

TEST_F(EncodeListTest, RemovingFromAnEmptyListDoesNothing) {
    BrowserWindow& w = *window_;
    EXPECT_EQ(w.DestList.ItemIndex(), -1);
    w.RemoveBtnClick();
    w.RemoveAllBtnClick();
    EXPECT_EQ(w.DestList.Count(), 0);
    EXPECT_TRUE(w.errors.empty());
}

TEST_F(EncodeListTest, ChangeOfFolderEmptiesTheListAndOnlyThat) {
    BrowserWindow& w = *window_;
    w.AddAllBtnClick();
    w.DirectoryListBox.SetDirectory(Wav());
    w.FileListBox.ApplyFilePath(Wav());
    // Same folder, same path and the only drive entry: the list survives all three, so none of
    // them reaches the Clear in DirectoryListBoxChange.
    w.DriveComboBox.PickEntry(0);
    EXPECT_EQ(w.DestList.Items(), kAll);
    w.DirectoryListBox.SetDirectory(temp_.Child("empty"));
    EXPECT_EQ(w.DestList.Count(), 0);
    EXPECT_EQ(w.LastDir, temp_.Child("empty"));
}

TEST_F(EncodeListTest, NameThatIsNotUtf8IsShownReadablyAndPassedOnUnchanged) {
    BrowserWindow& w = *window_;
    // The name's bytes are not valid UTF-8.
    const std::string raw = "caf\xe9 \xff.wav";
    test::WriteFile(Wav() + "/" + raw, "");
    w.DirectoryListBox.SetDirectory(temp_.Path());
    w.DirectoryListBox.SetDirectory(Wav());
    const int row = static_cast<int>(
        std::find(w.FileListBox.Items().begin(), w.FileListBox.Items().end(), raw) -
        w.FileListBox.Items().begin());
    ASSERT_LT(row, w.FileListBox.Count());
    const QString shown = w.FileListBox.view.ShownText(row);
    // The view shows replacement characters, while the list and the raw-name role keep the bytes,
    // which still name a file on disk.
    EXPECT_EQ(shown, QString::fromUtf8("caf\xEF\xBF\xBD \xEF\xBF\xBD.wav"));
    EXPECT_EQ(w.FileListBox.view.model()->index(row, 0).data(Qt::DisplayRole).toString(), shown);

    w.FileListBox.SelectOnly({row});
    w.FileListBoxDblClick();
    ASSERT_EQ(w.DestList.Count(), 1);
    EXPECT_EQ(w.DestList.Item(0), raw);
    EXPECT_EQ(w.DestList.view.model()->index(0, 0).data(NameListModel::kRawNameRole).toByteArray(),
              QByteArray(raw.data(), static_cast<qsizetype>(raw.size())));
    EXPECT_TRUE(fs::exists(w.FileListBox.Directory() + "/" + w.DestList.Item(0)));
}

class FullEncodeListTest : public EncodeListTest {
protected:
    // A capacity of three entries lets the five-name folder overflow the list.
    FullEncodeListTest() : EncodeListTest(3) {}
};

TEST_F(FullEncodeListTest, AddingStopsWhenTheListIsFullKeepingWhatWasAdded) {
    BrowserWindow& w = *window_;
    w.FileListBox.SelectOnly({0, 1, 2, 3, 4});
    // The error stops the addition after three names; Guard records it instead of failing the
    // test.
    w.Guard([&] { w.FileListBoxDblClick(); });
    EXPECT_EQ(w.errors, (Names{"Unable to insert a line"}));
    EXPECT_EQ(w.DestList.Items(), (Names{"Alpha.wav", "bravo.wav", "charlie.WAV"}));

    w.errors.clear();
    // AddAll clears the list, then refills it until it is full again.
    w.Guard([&] { w.AddAllBtnClick(); });
    EXPECT_EQ(w.errors, (Names{"Unable to insert a line"}));
    EXPECT_EQ(w.DestList.Items(), (Names{"Alpha.wav", "bravo.wav", "charlie.WAV"}));
    // Outside Guard, the same error reaches the caller.
    EXPECT_THROW(w.DestList.Add("x.wav"), EStringListError);
}

TEST(TListBox, IndexOutOfBoundsIsAListError) {
    test::QtListBox list;
    list.Add("a.wav");
    // For a one-entry list, -1 and 1 are the nearest bad indexes on either side.
    for (int index : {-1, 1}) {
        try {
            list.Item(index);
            ADD_FAILURE() << index;
        } catch (const EStringListError& error) {
            EXPECT_EQ(error.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
        EXPECT_THROW(list.Selected(index), EStringListError);
        EXPECT_THROW(list.Delete(index), EStringListError);
    }
}

// The one-step operations give what the step-by-step algorithms give: entries,
// selection flags and focus.
TEST(TListBox, OneStepOperationsMatchTheirStepByStepAlgorithms) {
    // A fixed seed makes every run draw the same names.
    std::mt19937 random(7);
    const auto name = [&] {
        // Mixed case, an underscore, a digit and a byte that is not UTF-8 make names that collide
        // and compare across cases.
        static const char* const parts[] = {"a", "A", "b", "B", "_", "\xff", "1"};
        std::string text;
        const int length = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < length; ++i) {
            text += parts[random() % 7];
        }
        return text + ".wav";
    };
    for (int round = 0; round < 40; ++round) {
        test::QtListBox bulk;
        test::QtListBox stepwise;
        for (int i = static_cast<int>(random() % 12); i > 0; --i) {
            const std::string added = name();
            bulk.Add(added);
            stepwise.Add(added);
        }
        std::vector<int> rows;
        for (int i = 0; i < bulk.Count(); ++i) {
            if (random() % 2 == 0) {
                rows.push_back(i);
            }
        }
        bulk.SelectOnly(rows);
        stepwise.SelectOnly(rows);
        if (bulk.Count() > 0) {
            // Focus is set only when there is an entry to focus.
            const int focus = static_cast<int>(random() % static_cast<unsigned>(bulk.Count()));
            bulk.SetItemIndex(focus);
            stepwise.SetItemIndex(focus);
        }

        Names batch;
        for (int i = static_cast<int>(random() % 12); i > 0; --i) {
            batch.push_back(name());
        }
        bulk.AddNames(batch);
        for (const std::string& added : batch) {
            stepwise.Add(added);
        }
        ASSERT_EQ(bulk.Items(), stepwise.Items()) << round;
        EXPECT_TRUE(std::is_sorted(bulk.Items().begin(), bulk.Items().end(), ListOrderLess()));
        for (int i = 0; i < bulk.Count(); ++i) {
            EXPECT_EQ(bulk.Selected(i), stepwise.Selected(i)) << round << " entry " << i;
        }
        EXPECT_EQ(bulk.ItemIndex(), stepwise.ItemIndex()) << round;
        ExpectSelectionFollowsTheView(bulk);
        ExpectSelectionFollowsTheView(stepwise);

        for (const std::string& listed : bulk.Items()) {
            // Names can repeat, and IndexOf gives the first match.
            const auto first = std::find(bulk.Items().begin(), bulk.Items().end(), listed);
            EXPECT_EQ(bulk.IndexOf(listed), first - bulk.Items().begin());
        }
        EXPECT_EQ(bulk.IndexOf("none.wav"), -1);

        bulk.DeleteSelected();
        // Deleting from the end keeps the indexes of earlier entries valid.
        for (int i = stepwise.Count() - 1; i >= 0; --i) {
            if (stepwise.Selected(i)) {
                stepwise.Delete(i);
            }
        }
        ASSERT_EQ(bulk.Items(), stepwise.Items()) << round;
        ExpectSelectionFollowsTheView(bulk);
        ExpectSelectionFollowsTheView(stepwise);
    }
}

TEST(TListBox, SelectionFlagsFollowClicksAndChanges) {
    test::QtListBox list;
    list.view.resize(200, 400);
    list.view.show();
    list.AddNames({"a.wav", "c.wav", "e.wav", "g.wav", "i.wav"});

    test::Click(list.view, 1);
    // A click on row 1 and then a Shift-click on row 3 selects rows 1 to 3.
    test::Click(list.view, 3, Qt::ShiftModifier);
    EXPECT_EQ(SelectedNames(list), (Names{"c.wav", "e.wav", "g.wav"}));
    ExpectSelectionFollowsTheView(list);

    test::Click(list.view, 2, Qt::ControlModifier);
    EXPECT_EQ(SelectedNames(list), (Names{"c.wav", "g.wav"}));
    EXPECT_EQ(list.ItemIndex(), 2);

    list.view.selectAll();
    // d.wav sorts in at row 2 unselected, and the five entries selected before stay selected.
    list.Add("d.wav");
    EXPECT_FALSE(list.Selected(2)) << "a new entry is not selected";
    EXPECT_EQ(list.SelectedCount(), 5);
    ExpectSelectionFollowsTheView(list);

    // Row 1 is c.wav; the others keep their selection as they move up.
    list.Delete(1);
    EXPECT_EQ(list.Items(), (Names{"a.wav", "d.wav", "e.wav", "g.wav", "i.wav"}));
    EXPECT_EQ(SelectedNames(list), (Names{"a.wav", "e.wav", "g.wav", "i.wav"}));
    ExpectSelectionFollowsTheView(list);

    list.AddNames({"b.wav", "h.wav"});
    EXPECT_EQ(SelectedNames(list), (Names{"a.wav", "e.wav", "g.wav", "i.wav"}));
    ExpectSelectionFollowsTheView(list);

    list.Clear();
    EXPECT_EQ(list.SelectedCount(), 0);
    EXPECT_EQ(list.ItemIndex(), -1);
    ExpectSelectionFollowsTheView(list);
}

}  // namespace
}  // namespace corvane::qt
