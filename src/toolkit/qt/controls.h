#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/qt/widgetcontrol.h"
#include "window/controls.h"

namespace corvane::qt {

class CheckBox : public QCheckBox, public WidgetControl<TCheckBox> {
    Q_OBJECT

public:
    explicit CheckBox(const QString& text, QWidget* parent = nullptr)
        : QCheckBox(text, parent), WidgetControl(this) {}

    bool Checked() const override { return isChecked(); }
    void SetChecked(bool checked) override { setChecked(checked); }
};

// A frame with its title standing on the frame's top line.
class GroupBox : public QGroupBox, public WidgetControl<TGroupBox> {
    Q_OBJECT

public:
    explicit GroupBox(const QString& title, QWidget* parent = nullptr);
};

class TabSheet : public QWidget, public WidgetControl<TTabSheet> {
    Q_OBJECT

public:
    TabSheet() : WidgetControl(this) {}
};

// A picture stretched to the control's area.
class Image : public QLabel, public WidgetControl<TImage> {
    Q_OBJECT

public:
    explicit Image(const QImage& picture, QWidget* parent = nullptr);
};

// The window: fixed in size, with system menu, minimize and close buttons and
// no maximize button.
class Form : public QWidget, public WidgetControl<TForm> {
    Q_OBJECT

public:
    Form();

    void SetOnShow(std::function<void()> handler) override { onShow_ = std::move(handler); }
    void SetOnClose(std::function<bool()> handler) override { onClose_ = std::move(handler); }
    bool Close() override { return close(); }
    // The page control takes part through its row of tabs.
    void SetTabOrder(const std::vector<TControl*>& order) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onShow_;
    std::function<bool()> onClose_;
};

}  // namespace corvane::qt
