/*
 * Keeps the caption's raw bytes while showing their UTF-8 decoding, and refits the width after
 * every change of caption or base width.
 */
#include "toolkit/qt/label.h"

#include <algorithm>

#include "toolkit/qt/namelistview.h"

namespace corvane::qt {

Label::Label(const std::string& caption, QWidget* parent) : QLabel(parent), WidgetControl(this) {
    setTextFormat(Qt::PlainText);
    SetCaption(caption);
}

void Label::SetCaption(const std::string& caption) {
    caption_ = caption;
    setText(NameListView::ShownText(caption));
    Fit();
}

void Label::SetFocusControl(TControl& control) {
    setBuddy(dynamic_cast<QWidget*>(&control));
}

void Label::SetBaseWidth(int width) {
    baseWidth_ = width;
    baseLeft_ = x();
    Fit();
}

void Label::Fit() {
    if (baseWidth_ <= 0 || wordWrap()) {
        return;
    }
    const int width = std::max(baseWidth_, fontMetrics().horizontalAdvance(text()));
    // A centred label splits the growth, with the odd pixel on the left: for base 100 and text 111
    // wide, left is baseLeft - 6.
    const int left =
        (alignment() & Qt::AlignHCenter) ? baseLeft_ - (width - baseWidth_ + 1) / 2 : baseLeft_;
    setGeometry(left, y(), width, height());
}

}  // namespace corvane::qt
