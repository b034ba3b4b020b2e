/*
 * Lets assistive technology read a TStatusBar's simple text. The constructor installs a factory
 * that Qt's accessibility layer asks for each object's interface. The factory answers only for
 * TStatusBar widgets, with an interface whose Name and Value are the bar's current message.
 */
#include "platform/statusbar.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace corvane {

namespace {

class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(TStatusBar* bar)
        : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    // Only Name and Value come from the bar's text. Every other kind, such as a description, falls
    // through to the widget's usual answer.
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
    // Null lets Qt try its other factories and built-in interfaces for every other object.
    return nullptr;
}

}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
    // A function-local static is initialised on the first construction only, so the factory is
    // installed once however many bars are made.
    static const bool installed = [] {
        QAccessible::installFactory(StatusBarAccessibleFactory);
        return true;
    }();
    (void)installed;
    setSizeGripEnabled(false);
}

}  // namespace corvane
