#include "toolkit/qt/launcherentry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>

namespace corvane::qt {

LauncherEntry::LauncherEntry(std::string desktopFile)
    : appUri_("application://" + std::move(desktopFile)) {}

void LauncherEntry::SetProgress(double fraction, int64_t count) {
    Send(std::clamp(fraction, 0.0, 1.0), count, true);
}

void LauncherEntry::Clear() {
    Send(0.0, 0, false);
}

void LauncherEntry::Send(double fraction, int64_t count, bool visible) {
    // Looking for a session bus that is not there costs more than a file's
    // whole start: a desktop without one at the first update gets none later.
    if (!busChecked_) {
        busChecked_ = true;
        busConnected_ = QDBusConnection::sessionBus().isConnected();
    }
    if (!busConnected_) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kInterface, "Update");
    QVariantMap properties;
    properties.insert("progress", fraction);
    properties.insert("progress-visible", visible);
    properties.insert("count", static_cast<qint64>(count));
    properties.insert("count-visible", visible);
    signal << QString::fromStdString(appUri_) << properties;
    bus.send(signal);
}

}  // namespace corvane::qt
