#pragma once

#include <QProgressBar>
#include <QStatusBar>
#include <QString>
#include <string>

#include "toolkit/qt/displaythrottle.h"
#include "toolkit/qt/widgetcontrol.h"
#include "window/controls.h"

namespace corvane::qt {

// The status bar in simple mode: one text field, without a size grip. Its text
// is bytes, shown decoded as UTF-8 with invalid bytes as replacement
// characters; the decoded text is what assistive technology reads as its name
// and value, and each change of it is announced at once as a change of name
// (and as messageChanged); the screen shows the newest text at most ten
// times a second (DisplayThrottle).
class StatusBar : public QStatusBar, public WidgetControl<TStatusBar> {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);

    const std::string& SimpleText() const override { return bytes_; }
    void SetSimpleText(const std::string& text) override;
    // The text as shown: decoded.
    const QString& Message() const { return text_; }
    // The text the screen shows now.
    const QString& ShownText() const { return shown_; }

    // A run's progress in the bar's right part: `ended` of `total`, with `text`
    // ("3 of 10, 0:42 left") on the bar; the message keeps the rest.
    void ShowProgress(int ended, int total, const std::string& text) override;
    void HideProgress() override;
    const QProgressBar* Progress() const { return progress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TextRight() const;

    std::string bytes_;
    QString text_;
    QString shown_;
    QProgressBar* progress_;
    DisplayThrottle painter_;
    // The bar shows the newest progress as the text is shown (DisplayThrottle).
    int ended_ = 0;
    int total_ = 0;
    QString progressText_;
    DisplayThrottle progressPainter_;
};

}  // namespace corvane::qt
