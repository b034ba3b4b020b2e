#include "toolkit/qt/launcherentry.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTest>
#include <QVariantMap>
#include <cstdlib>
#include <vector>

#include "toolkit/qt/application.h"
#include "window/recordingdialogs.h"

namespace corvane::qt {
namespace {

// Takes what arrives on the launcher entry's interface.
class SignalRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QList<QVariant>> received;

public slots:
    void Update(const QDBusMessage& message) { received.push_back(message.arguments()); }
};

// A session bus of the test's own, so that the signal has somewhere to go.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) {
            address_ = daemon_.readLine().trimmed().toStdString();
        }
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    const std::string& Address() const { return address_; }

private:
    QProcess daemon_;
    std::string address_;
};

// Makes `bus` the session bus and has `recorder` take the entry's signals on it.
bool Listen(const PrivateBus& bus, SignalRecorder& recorder) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    QDBusConnection listener = QDBusConnection::connectToBus(bus.Address().c_str(), "listener");
    return listener.isConnected() &&
           listener.connect({}, LauncherEntry::kObjectPath, LauncherEntry::kInterface, "Update",
                            &recorder, SLOT(Update(QDBusMessage)));
}

TEST(LauncherEntry, SendsTheProgressAndTheCountAndHidesThem) {
    PrivateBus bus;
    if (bus.Address().empty()) {
        GTEST_SKIP() << "dbus-daemon could not be started";
    }
    SignalRecorder recorder;
    ASSERT_TRUE(Listen(bus, recorder));

    LauncherEntry entry;
    entry.SetProgress(0.25, 6);
    entry.SetProgress(1.5, 0);
    entry.Clear();
    QElapsedTimer timer;
    timer.start();
    while (recorder.received.size() < 3 && timer.elapsed() < 5000) {
        QTest::qWait(10);
    }
    ASSERT_EQ(recorder.received.size(), 3u);

    const struct {
        double progress;
        qint64 count;
        bool visible;
    } expected[] = {{0.25, 6, true}, {1.0, 0, true}, {0.0, 0, false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QList<QVariant>& arguments = recorder.received[i];
        ASSERT_EQ(arguments.size(), 2);
        EXPECT_EQ(arguments[0].toString(), "application://corvane.desktop");
        const QVariantMap properties = qdbus_cast<QVariantMap>(arguments[1]);
        EXPECT_DOUBLE_EQ(properties.value("progress").toDouble(), expected[i].progress);
        EXPECT_EQ(properties.value("count").toLongLong(), expected[i].count);
        EXPECT_EQ(properties.value("progress-visible").toBool(), expected[i].visible);
        EXPECT_EQ(properties.value("count-visible").toBool(), expected[i].visible);
    }
}

// A run of short files updates the progress far more often than a dock can
// show; the application sends the newest of a burst, and drops an update still
// waiting when the progress is hidden, so the entry does not show it again.
TEST(LauncherEntry, TheApplicationSendsTheNewestOfABurstAndNothingAfterHiding) {
    PrivateBus bus;
    if (bus.Address().empty()) {
        GTEST_SKIP() << "dbus-daemon could not be started";
    }
    SignalRecorder recorder;
    ASSERT_TRUE(Listen(bus, recorder));
    const auto settle = [] { QTest::qWait(400); };
    const auto property = [&recorder](size_t i, const char* name) {
        return qdbus_cast<QVariantMap>(recorder.received[i][1]).value(name);
    };

    test::RecordingDialogs dialogs;
    Application application(dialogs);
    for (int i = 1; i <= 100; ++i) {
        application.ShowTaskbarProgress(i / 100.0, 100 - i);
    }
    settle();
    ASSERT_FALSE(recorder.received.empty());
    EXPECT_LE(recorder.received.size(), 2u);
    const size_t last = recorder.received.size() - 1;
    EXPECT_DOUBLE_EQ(property(last, "progress").toDouble(), 1.0);
    EXPECT_EQ(property(last, "count").toLongLong(), 0);

    application.ShowTaskbarProgress(0.5, 3);
    application.HideTaskbarProgress();
    settle();
    ASSERT_GT(recorder.received.size(), last + 1);
    EXPECT_FALSE(property(recorder.received.size() - 1, "progress-visible").toBool());
}

// Without a session bus nothing is sent and nothing fails.
TEST(LauncherEntry, WithoutABusNothingHappens) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-bus", 1);
    LauncherEntry entry;
    entry.SetProgress(0.5, 1);
    entry.Clear();
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
}

}  // namespace
}  // namespace corvane::qt

#include "launcherentry_test.moc"
