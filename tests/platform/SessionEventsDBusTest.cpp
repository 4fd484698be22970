#include "platform/DBusSessionEventSource.h"
#include "platform/IdleMonitor.h"

#include "FakeInputIdleSource.h"
#include "PrivateSessionBus.h"
#include "RunSync.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

// A private session bus of its own, so no desktop's real screensaver is involved.
class PrivateBus : public ::testing::Test {
protected:
    test::PrivateSessionBus bus;

    void SetUp() override { ASSERT_FALSE(bus.address().isEmpty()); }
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
    auto monitorBus = bus.connect(QStringLiteral("corvel-test-monitor"));
    auto screensaverBus = bus.connect(QStringLiteral("corvel-test-screensaver"));
    ASSERT_TRUE(monitorBus.isConnected());
    ASSERT_TRUE(screensaverBus.isConnected());
    ASSERT_TRUE(screensaverBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    int announcements = 0;
    test::FakeInputIdleSource input;
    DBusSessionEventSource events(monitorBus, QDBusConnection(QStringLiteral("corvel-no-system-bus")));
    IdleMonitor monitor(input, events);
    monitor.start();
    QObject::connect(&events, &SessionEventSource::screenLocked, [&] { ++announcements; });
    // The source's match rule goes out without a reply; the daemon handles one connection's
    // messages in order, so once this call from the same connection is answered, the rule is in
    // place and the screensaver's name is known on the monitor's side.
    ASSERT_TRUE(test::waitUntil([&] {
        return monitorBus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.ScreenSaver")).value();
    }, 20'000));

    announceActive(screensaverBus, true);
    EXPECT_TRUE(test::waitUntil([&] { return monitor.isScreenLocked(); }, 20'000));
    EXPECT_TRUE(monitor.isAway());
    announceActive(screensaverBus, false);
    EXPECT_TRUE(test::waitUntil([&] { return !monitor.isScreenLocked(); }, 20'000));
    EXPECT_FALSE(monitor.isAway());

    // After stop the announcements still reach the source, but no longer the monitor.
    monitor.stop();
    announceActive(screensaverBus, true);
    EXPECT_TRUE(test::waitUntil([&] { return announcements == 2; }, 20'000));
    EXPECT_FALSE(monitor.isScreenLocked());
}
