#include "toolkit/qt/statusbar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>

#include "toolkit/qt/namelistview.h"

namespace corvane::qt {

namespace {

class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name || kind == QAccessible::Value) {
            return static_cast<StatusBar*>(widget())->Message();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* StatusBarAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(StatusBar::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new StatusBarAccessible(static_cast<StatusBar*>(object));
    }
    return nullptr;
}

}  // namespace

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent),
      WidgetControl(this),
      painter_([this] {
          shown_ = text_;
          // The text's part only: the progress draws its own part, and a
          // second drawing of it in the same pass would cost as much again.
          update(QRect(0, 0, TextRight(), height()));
      }),
      progressPainter_([this] {
          // QProgressBar paints at once when its value changes; with updates
          // off it is drawn with the rest of the window instead.
          progress_->setUpdatesEnabled(false);
          progress_->setRange(0, std::max(total_, 1));
          progress_->setValue(std::min(ended_, std::max(total_, 1)));
          progress_->setFormat(progressText_);
          progress_->setAccessibleDescription(progressText_);
          progress_->setUpdatesEnabled(true);
      }) {
    static const bool installed = [] {
        QAccessible::installFactory(StatusBarAccessibleFactory);
        return true;
    }();
    (void)installed;
    setSizeGripEnabled(false);
    // Opaque, so that a change in the bar never draws the window beneath it.
    setAutoFillBackground(true);
    progress_ = new QProgressBar(this);
    progress_->setAutoFillBackground(true);
    progress_->setObjectName(QStringLiteral("RunProgress"));
    progress_->setAccessibleName(QStringLiteral("Run progress"));
    progress_->setTextVisible(true);
    progress_->setFixedWidth(170);
    progress_->setMaximumHeight(16);
    addPermanentWidget(progress_);
    progress_->hide();
}

void StatusBar::ShowProgress(int ended, int total, const std::string& text) {
    ended_ = ended;
    total_ = total;
    progressText_ = NameListView::ShownText(text);
    progressPainter_.Request();
    if (!progress_->isVisible()) {
        progress_->show();
        update();
    }
}

void StatusBar::HideProgress() {
    if (progress_->isVisible()) {
        progress_->hide();
        update();
    }
}

void StatusBar::SetSimpleText(const std::string& bytes) {
    bytes_ = bytes;
    const QString text = NameListView::ShownText(bytes);
    if (text == text_) {
        return;
    }
    text_ = text;
    emit messageChanged(text_);
    // Building the event looks up the bar's accessible interface, which costs
    // a run of short files more than the rest of the change.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    painter_.Request();
}

int StatusBar::TextRight() const {
    return progress_->isVisible() ? progress_->x() - 6 : width() - 12;
}

// Drawn as QStatusBar draws its message: from 6 pixels in, short of the
// size grip's room, on one line.
void StatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    if (shown_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().windowText().color());
    painter.drawText(QRect(6, 0, TextRight() - 6, height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shown_);
}

}  // namespace corvane::qt
