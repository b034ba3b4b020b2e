#pragma once

#include <QComboBox>
#include <functional>
#include <vector>

#include "toolkit/qt/widgetcontrol.h"
#include "window/browsers.h"

namespace corvane::qt {

// The combo box of the drive selector: each entry with the icon of its kind.
// A pick with the mouse or the keyboard arrives as the picked entry's index.
class DriveBox : public QComboBox, public WidgetControl<DriveBoxView> {
    Q_OBJECT

public:
    explicit DriveBox(QWidget* parent = nullptr);

    void ShowEntries(const std::vector<DriveEntry>& entries) override;
    int ItemIndex() const override { return currentIndex(); }
    void SetItemIndex(int index) override { setCurrentIndex(index); }
    void SetOnPick(std::function<void(int index)> handler) override {
        onPick_ = std::move(handler);
    }

private:
    std::function<void(int index)> onPick_;
};

}  // namespace corvane::qt
