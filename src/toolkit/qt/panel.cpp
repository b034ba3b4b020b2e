/*
 * Draws a panel as two one-pixel bevels, the outer along its edge and the inner just inside it,
 * each sunken when Lowered and raised otherwise.
 */
#include "toolkit/qt/panel.h"

#include <qdrawutil.h>

#include <QPainter>

namespace corvane::qt {

Panel::Panel(Bevel outer, Bevel inner, QWidget* parent)
    : QFrame(parent), WidgetControl(this), outer_(outer), inner_(inner) {
    setFocusPolicy(Qt::NoFocus);
}

void Panel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    qDrawShadeRect(&painter, rect(), palette(), outer_ == Bevel::Lowered, 1);
    qDrawShadeRect(&painter, rect().adjusted(1, 1, -1, -1), palette(), inner_ == Bevel::Lowered, 1);
}

}  // namespace corvane::qt
