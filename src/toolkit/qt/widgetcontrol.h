#pragma once

#include <QWidget>

namespace corvane::qt {

// The TControl part of a control that is the QWidget `widget`: its own enabled
// and visible states, whatever its parents'.
template <typename Interface>
class WidgetControl : public Interface {
public:
    bool Enabled() const override { return !widget_->testAttribute(Qt::WA_Disabled); }
    void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
    bool Visible() const override { return !widget_->isHidden(); }
    void SetVisible(bool visible) override { widget_->setVisible(visible); }

    WidgetControl(const WidgetControl&) = delete;
    WidgetControl& operator=(const WidgetControl&) = delete;

protected:
    explicit WidgetControl(QWidget* widget) : widget_(widget) {}

private:
    QWidget* widget_;
};

}  // namespace corvane::qt
