/*
 * Qt widgets behind the toolkit's group box, image and form controls. The group box restyles its
 * frame so the caption sits on the top line. The image shows a stretched picture. The form is a
 * top-level window that reports when it is shown and asks its close handler before it closes.
 */
#include "toolkit/qt/controls.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QShowEvent>

#include "toolkit/qt/pagecontrol.h"

namespace corvane::qt {

GroupBox::GroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), WidgetControl(this) {
    // The caption stands on the frame's top line, as the description draws it,
    // so the folder label inside sits clear of the frame.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 7px; padding: 0px 1px; }"));
}

Image::Image(const QImage& picture, QWidget* parent) : QLabel(parent), WidgetControl(this) {
    // The picture is converted once, here; later resizes only scale the stored pixmap.
    setPixmap(QPixmap::fromImage(picture));
    setScaledContents(true);
}

Form::Form()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      WidgetControl(this) {}

// Links each widget to the one before it. Entries that are not widgets, or that take no focus, are
// skipped without breaking the chain.
void Form::SetTabOrder(const std::vector<TControl*>& order) {
    QWidget* previous = nullptr;
    for (TControl* control : order) {
        QWidget* widget = dynamic_cast<QWidget*>(control);
        // A page control joins the order through its tab bar, not through the container itself.
        if (auto* pages = dynamic_cast<PageControl*>(control)) {
            widget = pages->Tabs();
        }
        if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (onShow_) {
        onShow_();
    }
}

void Form::closeEvent(QCloseEvent* event) {
    // With no close handler the window always closes. A handler that returns false keeps it open.
    if (onClose_ && !onClose_()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace corvane::qt
