#pragma once

#include <QFrame>

#include "toolkit/qt/widgetcontrol.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::qt {

// A panel with an outer and an inner bevel of one pixel each.
class Panel : public QFrame, public WidgetControl<TPanel> {
    Q_OBJECT

public:
    Panel(Bevel outer, Bevel inner, QWidget* parent = nullptr);

    Bevel Outer() const { return outer_; }
    Bevel Inner() const { return inner_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_;
    Bevel inner_;
};

}  // namespace corvane::qt
