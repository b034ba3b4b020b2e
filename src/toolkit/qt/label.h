#pragma once

#include <QLabel>
#include <string>

#include "toolkit/qt/widgetcontrol.h"
#include "window/controls.h"

namespace corvane::qt {

// A label whose caption is bytes: a folder text keeps every byte, while the
// label shows it decoded as UTF-8 with invalid bytes as replacement characters.
// Sized to its text, as the description's labels are: where the face in use is
// wider than the one the base width was taken with, the label grows to show
// its whole caption, to the right or, for a centred one, evenly on both sides.
// A word-wrapped label keeps its size.
class Label : public QLabel, public WidgetControl<TLabel> {
    Q_OBJECT

public:
    explicit Label(const std::string& caption, QWidget* parent = nullptr);

    const std::string& Caption() const override { return caption_; }
    void SetCaption(const std::string& caption) override;
    void SetFocusControl(TControl& control) override;

    // The width the label keeps while its caption fits, from where it stands now.
    void SetBaseWidth(int width);

private:
    void Fit();

    std::string caption_;
    int baseWidth_ = 0;
    int baseLeft_ = 0;
};

}  // namespace corvane::qt
