#pragma once

#include <QStatusBar>
#include <QString>

namespace corvane {

// The status bar in simple mode: one text field, without a size grip. Its text
// is what assistive technology reads as its name and value; QStatusBar
// announces each change of it as a change of name.
class TStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    QString SimpleText() const { return currentMessage(); }
    void SetSimpleText(const QString& text) { showMessage(text); }
};

}  // namespace corvane
