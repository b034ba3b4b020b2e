#pragma once

#include <QComboBox>
#include <functional>
#include <string>

#include "toolkit/qt/widgetcontrol.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::qt {

// A combo box whose change event is raised by the user only: choosing an entry
// (mouse, keyboard or wheel) and, for the editable style, every edit of the text
// field. Selecting from the program never raises it. The event is the Change
// signal, which also runs the handler given to SetOnChange; QComboBox's own
// signals are not it.
class ComboBox : public QComboBox, public WidgetControl<TComboBox> {
    Q_OBJECT

public:
    using Style = ComboStyle;

    explicit ComboBox(Style style, QWidget* parent = nullptr);

    Style BoxStyle() const { return style_; }

    // The selected entry's position, or -1. An edit of the text field clears it,
    // even when the edited text equals an entry's text.
    int ItemIndex() const override { return currentIndex(); }
    // Raises no change event. A position that names no entry leaves the box
    // without a selection (and an empty text).
    void SetItemIndex(int index) override;

    // The shown text: the text field's for DropDown, the selected entry's otherwise.
    std::string Text() const override;
    int ItemCount() const override { return count(); }

    void AddItem(const std::string& text) override;
    void SetOnChange(std::function<void()> handler) override { onChange_ = std::move(handler); }

signals:
    void Change();

private:
    void TextEdited();

    Style style_;
    std::function<void()> onChange_;
};

}  // namespace corvane::qt
