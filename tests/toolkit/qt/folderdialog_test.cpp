/*
 * Tests the folder browse dialog by driving its modal picker from a ModalDriver callback, which
 * copies what the picker shows into a SeenDialog and then answers by clicking a tree entry,
 * pressing Enter or rejecting. One TBrowseFolder is reused across several Execute calls, so the
 * tests can check that it preselects the last chosen folder and keeps that folder after a cancel.
 * The last test drives FolderTreeModel directly: lazy listing through canFetchMore and fetchMore,
 * the order of entries, hidden folders, and the IndexOf and PathOf round trip.
 */
#include "window/folderdialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeView>
#include <filesystem>
#include <optional>

#include "support/testsupport.h"
#include "toolkit/qt/controls.h"
#include "toolkit/qt/dialogs.h"
#include "toolkit/qt/folderpicker.h"
#include "toolkit/qt/inputevents.h"
#include "toolkit/qt/modaldriver.h"

namespace corvane::qt {
namespace {

using test::ModalDriver;
using test::TempDir;

// Snapshot of the open picker, copied inside the driver callback so it can be checked after
// Execute returns; expectedPosition is recomputed from the owner's frame, so the test needs no
// hard-coded coordinates.
struct SeenDialog {
    QString title;
    bool modal = false;
    QString rootText;
    bool rootExpanded = false;
    // Empty when the picker has nothing selected; the first test requires okEnabled to match this.
    std::optional<std::string> selected;
    bool okEnabled = false;
    QPoint position;
    QPoint expectedPosition;
};

// Records a non-fatal failure rather than asserting, because gtest's ASSERT macros cannot be used
// in a function that returns a value; callers must check for null and return early.
FolderPicker* PickerOf(QWidget* modal) {
    auto* picker = qobject_cast<FolderPicker*>(modal);
    if (picker == nullptr) {
        ADD_FAILURE() << "the modal widget is not the folder picker";
    }
    return picker;
}

SeenDialog Look(QWidget* modal, QWidget* owner) {
    SeenDialog seen;
    FolderPicker* picker = PickerOf(modal);
    if (picker == nullptr) {
        return seen;
    }
    seen.title = picker->windowTitle();
    seen.modal = picker->windowModality() == Qt::ApplicationModal;
    // Top-level row 0 is the tree's root entry, which the first test expects to read "/".
    const QModelIndex root = picker->Tree()->model()->index(0, 0);
    seen.rootText = root.data().toString();
    seen.rootExpanded = picker->Tree()->isExpanded(root);
    seen.selected = picker->SelectedFolder();
    seen.okEnabled = picker->Buttons()->button(QDialogButtonBox::Ok)->isEnabled();
    seen.position = picker->pos();
    const QRect frame = owner->frameGeometry();
    // Both frames include window decorations; the picker's own frame width is passed so the
    // expected x can account for its size.
    const DialogPosition at = FolderDialogPosition(frame.left(), frame.top(), frame.width(),
                                                   frame.height(), picker->frameGeometry().width());
    seen.expectedPosition = QPoint(at.x, at.y);
    return seen;
}

// Opens the tree down to `parent` and clicks the entry below it that shows
// `shown`, then OK.
void ChooseShown(QWidget* modal, const std::string& parent, const QString& shown) {
    FolderPicker* picker = PickerOf(modal);
    if (picker == nullptr) {
        return;
    }
    // Making `parent` the current folder lets currentIndex() yield its index; expanding it makes
    // the view fetch its children, which are not listed until fetched.
    picker->SelectFolder(parent);
    QTreeView* tree = picker->Tree();
    const QModelIndex under = tree->currentIndex();
    tree->expand(under);
    // Without MatchRecursive, match looks only at the children of `under`, starting at row 0 and
    // returning at most one exact hit.
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0, under),
                                                       Qt::DisplayRole, shown, 1, Qt::MatchExactly);
    if (found.isEmpty()) {
        ADD_FAILURE() << "no entry " << shown.toStdString() << " below " << parent;
        return;
    }
    // Scrolling first keeps visualRect inside the viewport, so the click lands on the entry and
    // goes through the view's own mouse handling.
    tree->scrollTo(found.first());
    test::Click(tree->viewport(), tree->visualRect(found.first()).center());
    picker->Buttons()->button(QDialogButtonBox::Ok)->click();
}

TEST(BrowseFolderDialog, PickerShowsTheTreeOverTheOwnerAndPreselectsTheLastFolder) {
    TempDir temp;
    const std::string folder = temp.Child("aac");
    std::filesystem::create_directories(folder);
    Form owner;
    // A fixed owner frame gives FolderDialogPosition definite numbers to compare against.
    owner.setGeometry(100, 120, 482, 396);
    owner.show();
    TBrowseFolder browse(SystemDialogs());

    SeenDialog first;
    {
        ModalDriver driver([&](QWidget* modal) {
            first = Look(modal, &owner);
            ChooseShown(modal, temp.Path(), QStringLiteral("aac"));
        });
        EXPECT_TRUE(browse.Execute(&owner));
        ASSERT_TRUE(driver.Answered());
    }
    EXPECT_EQ(first.title, "Select Encoder Directory");
    EXPECT_TRUE(first.modal);
    EXPECT_EQ(first.rootText, QStringLiteral("/"));
    EXPECT_TRUE(first.rootExpanded);
    // OK must be enabled exactly when some folder is preselected.
    EXPECT_EQ(first.okEnabled, first.selected.has_value());
    // A fresh TBrowseFolder does not yet point at the folder created above.
    EXPECT_NE(first.selected, std::optional<std::string>(folder));
    EXPECT_EQ(first.position, first.expectedPosition);
    EXPECT_EQ(browse.Directory(), folder);

    // The second run cancels: the previous choice is preselected with OK enabled, and after reject
    // Directory() still returns it.
    SeenDialog second;
    {
        ModalDriver driver([&](QWidget* modal) {
            second = Look(modal, &owner);
            qobject_cast<QDialog*>(modal)->reject();
        });
        EXPECT_FALSE(browse.Execute(&owner));
        ASSERT_TRUE(driver.Answered());
    }
    EXPECT_EQ(second.selected, std::optional<std::string>(folder));
    EXPECT_TRUE(second.okEnabled);
    EXPECT_EQ(browse.Directory(), folder);

    {
        // The filesystem root itself must also be accepted as a choice.
        ModalDriver driver([&](QWidget* modal) {
            if (FolderPicker* picker = PickerOf(modal)) {
                picker->SelectFolder("/");
                picker->Buttons()->button(QDialogButtonBox::Ok)->click();
            }
        });
        EXPECT_TRUE(browse.Execute(&owner));
        ASSERT_TRUE(driver.Answered());
    }
    EXPECT_EQ(browse.Directory(), "/");
}

// A folder name that is not valid UTF-8 shows with replacement characters and
// comes back from the dialog byte for byte: when chosen in the tree, and when
// preselected and confirmed at once with Enter.
TEST(BrowseFolderDialog, NamesThatAreNotUtf8PassThroughByteForByte) {
    TempDir temp;
    const std::string odd = temp.Child("enc\xff\xfe");
    std::filesystem::create_directories(odd);
    Form owner;
    owner.show();
    TBrowseFolder browse(SystemDialogs());
    {
        ModalDriver driver([&](QWidget* modal) {
            ChooseShown(modal, temp.Path(), QStringLiteral("enc\uFFFD\uFFFD"));
        });
        EXPECT_TRUE(browse.Execute(&owner));
        ASSERT_TRUE(driver.Answered());
    }
    EXPECT_EQ(browse.Directory(), odd);
    {
        // Enter on the focused widget (or on the dialog if nothing has focus) confirms the
        // preselected folder without touching the tree.
        ModalDriver driver([&](QWidget* modal) {
            test::KeyClick(modal->focusWidget() != nullptr ? modal->focusWidget() : modal,
                           Qt::Key_Return);
        });
        EXPECT_TRUE(browse.Execute(&owner));
        ASSERT_TRUE(driver.Answered());
    }
    EXPECT_EQ(browse.Directory(), odd);
}

// The tree lists each folder's subfolders in list order, hidden ones left out,
// when it is opened; a preselected path reaches a hidden folder all the same.
TEST(FolderTreeModel, ListsSubfoldersWhenOpenedAndReachesHiddenOnes) {
    TempDir temp;
    // ".hidden/deep" creates a hidden folder with a subfolder, for the IndexOf part below.
    for (const char* name : {"b", "A", ".hidden/deep", "c"}) {
        std::filesystem::create_directories(temp.Child(name));
    }
    // A plain file, which must not be listed among the folders.
    test::WriteFile(temp.Child("file"), "");
    FolderTreeModel model;
    const QModelIndex folder = model.IndexOf(temp.Path());
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(model.PathOf(folder), temp.Path());
    // No rows before fetchMore, because children are listed only when a folder is opened.
    EXPECT_EQ(model.rowCount(folder), 0);
    ASSERT_TRUE(model.canFetchMore(folder));
    model.fetchMore(folder);
    // Three rows: A, b and c; the hidden folder and the file are left out.
    ASSERT_EQ(model.rowCount(folder), 3);
    EXPECT_EQ(model.index(0, 0, folder).data().toString(), QStringLiteral("A"));
    EXPECT_EQ(model.index(2, 0, folder).data().toString(), QStringLiteral("c"));
    EXPECT_EQ(model.PathOf(model.index(1, 0, folder)), temp.Child("b"));

    // Asking for a path through the hidden folder adds ".hidden" to its parent, so the row count
    // rises to 4 with ".hidden" at row 0.
    const QModelIndex deep = model.IndexOf(temp.Child(".hidden/deep"));
    ASSERT_TRUE(deep.isValid());
    EXPECT_EQ(model.PathOf(deep), temp.Child(".hidden/deep"));
    EXPECT_EQ(model.rowCount(folder), 4);
    EXPECT_EQ(model.index(0, 0, folder).data().toString(), QStringLiteral(".hidden"));
    EXPECT_FALSE(model.IndexOf("relative/path").isValid());
    EXPECT_EQ(model.PathOf(model.IndexOf("/")), "/");
}

}  // namespace
}  // namespace corvane::qt
