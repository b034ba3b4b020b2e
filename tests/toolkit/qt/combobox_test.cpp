/*
 * Checks that the combo box raises Change only for user actions and never for SetItemIndex. In the
 * editable style every typed letter raises it, and choosing from the list raises it in either
 * style. The fixture's Make adds a box holding three entries to one shown, active window and
 * records ItemIndex at each Change. ChooseFromList drives the popup with the keyboard.
 */
#include "toolkit/qt/combobox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <vector>

#include "toolkit/qt/inputevents.h"

namespace corvane::qt {
namespace {

using Style = ComboBox::Style;

// A box in a shown window, with every change event recorded as the index the
// box reported at that moment.
class ComboBoxTest : public testing::Test {
protected:
    // Each call adds another box to the same window, and all of them write into the one changes
    // vector.
    ComboBox* Make(Style style) {
        auto* box = new ComboBox(style);
        for (const char* entry : {"Homeboy", "Tavrin/Quartex", "Third"}) {
            box->AddItem(entry);
        }
        layout_->addWidget(box);
        QObject::connect(box, &ComboBox::Change,
                         [this, box] { changes.push_back(box->ItemIndex()); });
        window_.show();
        // Making the window active lets focus and key events reach the box.
        QApplication::setActiveWindow(&window_);
        return box;
    }

    // Opens the list, moves to the entry and presses Return, as with the keyboard.
    static void ChooseFromList(ComboBox* box, int index) {
        box->showPopup();
        QAbstractItemView* view = box->view();
        view->setCurrentIndex(view->model()->index(index, 0));
        test::KeyClick(view, Qt::Key_Return);
    }

    QWidget window_;
    // Members are built in declaration order, so window_ exists before the layout and the line
    // edit are attached to it; the layout reparents every added widget to window_.
    QVBoxLayout* layout_ = new QVBoxLayout(&window_);
    // A second focusable widget, so a test can move focus out of the box.
    QLineEdit* other_ = [this] {
        auto* edit = new QLineEdit;
        layout_->addWidget(edit);
        return edit;
    }();
    std::vector<int> changes;
};

TEST_F(ComboBoxTest, SelectingFromTheProgramRaisesNoChangeAndBadIndexesLeaveItEmpty) {
    // Indexes 5, -1 and 3 lie outside the three entries. Each leaves no entry chosen and empty
    // text, and later valid indexes still work.
    const struct {
        int index;
        int itemIndex;
        const char* text;
    } cases[] = {{1, 1, "Tavrin/Quartex"}, {0, 0, "Homeboy"}, {5, -1, ""},
                 {2, 2, "Third"},          {-1, -1, ""},      {3, -1, ""}};
    for (const Style style : {Style::DropDown, Style::DropDownList}) {
        ComboBox* box = Make(style);
        for (const auto& c : cases) {
            box->SetItemIndex(c.index);
            EXPECT_EQ(box->ItemIndex(), c.itemIndex) << c.index;
            EXPECT_EQ(box->Text(), c.text) << c.index;
        }
        EXPECT_EQ(box->count(), 3);
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(ComboBoxTest, EveryEditRaisesChangeAndLeavesNoEntrySelectedEvenWhenTheTextMatches) {
    ComboBox* box = Make(Style::DropDown);
    box->SetItemIndex(0);
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();

    test::TypeText(box->lineEdit(), "Homeboy");

    // Seven letters typed give seven changes, each reporting -1, even though the final text equals
    // entry 0.
    EXPECT_EQ(changes, std::vector<int>(7, -1));
    EXPECT_EQ(box->Text(), "Homeboy");
    EXPECT_EQ(box->ItemIndex(), -1);

    // Neither Return nor leaving the field selects the matching entry or adds one.
    test::KeyClick(box->lineEdit(), Qt::Key_Return);
    other_->setFocus();
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), "Homeboy");
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(changes.size(), 7u);
}

TEST_F(ComboBoxTest, TypedLetterClearsTheIndexAndChoosingFromTheListSetsItAgain) {
    ComboBox* box = Make(Style::DropDown);
    box->SetItemIndex(1);
    box->lineEdit()->setFocus();
    // end(false) moves the cursor to the end without selecting, so the typed letter is appended:
    // 14 characters plus one gives position 15.
    box->lineEdit()->end(false);

    test::TypeText(box->lineEdit(), "x");
    EXPECT_EQ(box->Text(), "Tavrin/Quartexx");
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 15);
    EXPECT_EQ(changes, std::vector<int>{-1});

    ChooseFromList(box, 0);
    EXPECT_EQ(changes, (std::vector<int>{-1, 0}));
    EXPECT_EQ(box->Text(), "Homeboy");
    EXPECT_EQ(box->count(), 3);
}

TEST_F(ComboBoxTest, ChoosingFromTheListRaisesChangeWithThatIndex) {
    for (const Style style : {Style::DropDown, Style::DropDownList}) {
        changes.clear();
        ComboBox* box = Make(style);
        ChooseFromList(box, 2);
        EXPECT_EQ(changes, std::vector<int>{2});
        EXPECT_EQ(box->Text(), "Third");
    }
}

TEST_F(ComboBoxTest, DropDownListTakesNoTypingButTheKeyboardChooses) {
    ComboBox* box = Make(Style::DropDownList);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->lineEdit(), nullptr);
    box->SetItemIndex(0);
    box->setFocus();
    // Down from entry 0 moves to entry 1 and raises Change with that index.
    test::KeyClick(box, Qt::Key_Down);
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_EQ(box->Text(), "Tavrin/Quartex");
}

}  // namespace
}  // namespace corvane::qt
