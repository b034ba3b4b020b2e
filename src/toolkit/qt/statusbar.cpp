#include "toolkit/qt/statusbar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>

namespace corvane {

namespace {

class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(TStatusBar* bar)
        : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name || kind == QAccessible::Value) {
            return static_cast<TStatusBar*>(widget())->SimpleText();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* StatusBarAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TStatusBar::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new StatusBarAccessible(static_cast<TStatusBar*>(object));
    }
    return nullptr;
}

}  // namespace

TStatusBar::TStatusBar(QWidget* parent)
    : QStatusBar(parent), painter_([this] {
          shown_ = text_;
          update();
      }) {
    static const bool installed = [] {
        QAccessible::installFactory(StatusBarAccessibleFactory);
        return true;
    }();
    (void)installed;
    setSizeGripEnabled(false);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("RunProgress"));
    progress_->setAccessibleName(QStringLiteral("Run progress"));
    progress_->setTextVisible(true);
    progress_->setFixedWidth(170);
    progress_->setMaximumHeight(16);
    addPermanentWidget(progress_);
    progress_->hide();
}

void TStatusBar::ShowProgress(int ended, int total, const QString& text) {
    progress_->setRange(0, std::max(total, 1));
    progress_->setValue(std::min(ended, std::max(total, 1)));
    progress_->setFormat(text);
    progress_->setAccessibleDescription(text);
    if (!progress_->isVisible()) {
        progress_->show();
        update();
    }
}

void TStatusBar::HideProgress() {
    if (progress_->isVisible()) {
        progress_->hide();
        update();
    }
}

void TStatusBar::SetSimpleText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    emit messageChanged(text_);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    painter_.Request();
}

// Drawn as QStatusBar draws its message: from 6 pixels in, short of the
// size grip's room, on one line.
void TStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    if (shown_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().windowText().color());
    const int right = progress_->isVisible() ? progress_->x() - 6 : width() - 12;
    painter.drawText(QRect(6, 0, right - 6, height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shown_);
}

}  // namespace corvane
