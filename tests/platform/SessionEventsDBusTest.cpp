#include "platform/DBusSessionEventSource.h"
#include "platform/IdleMonitor.h"

#include "FakeInputIdleSource.h"
#include "RunSync.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

// A private session bus of its own, so no desktop's real screensaver is involved.
class PrivateBus : public ::testing::Test {
protected:
    QProcess daemon;
    QString address;

    void SetUp() override
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        ASSERT_TRUE(daemon.waitForStarted(20'000));
        // Generous waits: a loaded machine can take seconds to start a bus; a pass ends at once.
        ASSERT_TRUE(test::waitUntil([&] { return daemon.canReadLine(); }, 20'000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("corvel-test-monitor"));
        QDBusConnection::disconnectFromBus(QStringLiteral("corvel-test-screensaver"));
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
};

// Stands in for the desktop's screensaver: owns its name and announces ActiveChanged.
void announceActive(QDBusConnection& bus, bool active)
{
    auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                             QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"));
    signal << active;
    ASSERT_TRUE(bus.send(signal));
}

} // namespace

TEST_F(PrivateBus, ScreensaverActiveChanged_FlipsScreenLocked)
{
    auto monitorBus = QDBusConnection::connectToBus(address, QStringLiteral("corvel-test-monitor"));
    auto screensaverBus = QDBusConnection::connectToBus(address, QStringLiteral("corvel-test-screensaver"));
    ASSERT_TRUE(monitorBus.isConnected());
    ASSERT_TRUE(screensaverBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    test::FakeInputIdleSource input;
    DBusSessionEventSource events(monitorBus, QDBusConnection(QStringLiteral("corvel-no-system-bus")));
    IdleMonitor monitor(input, events);
    monitor.start();

    announceActive(screensaverBus, true);
    EXPECT_TRUE(test::waitUntil([&] { return monitor.isScreenLocked(); }, 20'000));
    EXPECT_TRUE(monitor.isAway());
    announceActive(screensaverBus, false);
    EXPECT_TRUE(test::waitUntil([&] { return !monitor.isScreenLocked(); }, 20'000));
    EXPECT_FALSE(monitor.isAway());

    // After stop the announcements no longer reach the monitor.
    monitor.stop();
    announceActive(screensaverBus, true);
    test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(monitor.isScreenLocked());
}
