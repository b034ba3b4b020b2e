#pragma once

#include <QProgressBar>
#include <QStatusBar>
#include <QString>

#include "toolkit/qt/displaythrottle.h"

namespace corvane {

// The status bar in simple mode: one text field, without a size grip. Its text
// is what assistive technology reads as its name and value, and each change of
// it is announced at once as a change of name (and as messageChanged); the
// screen shows the newest text at most once a frame (DisplayThrottle).
class TStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    const QString& SimpleText() const { return text_; }
    void SetSimpleText(const QString& text);
    // The text the screen shows now.
    const QString& ShownText() const { return shown_; }

    // A run's progress in the bar's right part: `ended` of `total`, with `text`
    // ("3 of 10, 0:42 left") on the bar; the message keeps the rest.
    void ShowProgress(int ended, int total, const QString& text);
    void HideProgress();
    const QProgressBar* Progress() const { return progress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QString shown_;
    QProgressBar* progress_;
    DisplayThrottle painter_;
};

}  // namespace corvane
