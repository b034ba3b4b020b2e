#include "toolkit/qt/combobox.h"

#include <QLineEdit>

namespace corvane::qt {

ComboBox::ComboBox(Style style, QWidget* parent)
    : QComboBox(parent), WidgetControl(this), style_(style) {
    setEditable(style == Style::DropDown);
    connect(this, &QComboBox::activated, this, &ComboBox::Change);
    connect(this, &ComboBox::Change, this, [this] {
        if (onChange_) {
            onChange_();
        }
    });
    if (style != Style::DropDown) {
        return;
    }
    setInsertPolicy(QComboBox::NoInsert);
    // Completion would fill in and select an entry while the user types.
    setCompleter(nullptr);
    // QComboBox selects the entry that matches the text on Return and when the
    // field loses focus; here only a choice from the list selects an entry.
    QLineEdit* edit = lineEdit();
    disconnect(edit, &QLineEdit::returnPressed, this, nullptr);
    disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
    connect(edit, &QLineEdit::textEdited, this, &ComboBox::TextEdited);
}

void ComboBox::SetItemIndex(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

std::string ComboBox::Text() const {
    return currentText().toStdString();
}

void ComboBox::AddItem(const std::string& text) {
    addItem(QString::fromStdString(text));
}

void ComboBox::TextEdited() {
    if (currentIndex() != -1) {
        // Clearing the index also clears the field; the typed text goes back.
        QLineEdit* edit = lineEdit();
        const QString typed = edit->text();
        const int cursor = edit->cursorPosition();
        setCurrentIndex(-1);
        edit->setText(typed);
        edit->setCursorPosition(cursor);
    }
    emit Change();
}

}  // namespace corvane::qt
