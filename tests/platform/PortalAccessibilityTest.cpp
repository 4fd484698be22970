#include "platform/portal/PortalAccessibilitySettings.h"

#include "PrivateSessionBus.h"
#include "RunSync.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

// Stands in for the desktop portal's settings interface.
class FakeInterfaceSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    bool animations = false;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != u"org.gnome.desktop.interface" || key != u"enable-animations") return QDBusVariant(QVariant());
        return QDBusVariant(QVariant::fromValue(QDBusVariant(animations)));
    }
};

void announce(QDBusConnection& portal, const QVariant& value)
{
    auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                             QStringLiteral("org.freedesktop.portal.Settings"),
                                             QStringLiteral("SettingChanged"));
    signal << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations")
           << QVariant::fromValue(QDBusVariant(value));
    ASSERT_TRUE(portal.send(signal));
}

} // namespace

TEST(PortalAccessibility, AnimationsOffReduceMotionAndChangesFollow)
{
    test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    auto portalBus = bus.connect(QStringLiteral("corvel-test-portal"));
    auto appBus = bus.connect(QStringLiteral("corvel-test-app"));
    FakeInterfaceSettings settings;
    ASSERT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    PortalAccessibilitySettings accessibility(appBus);
    EXPECT_TRUE(test::waitUntil([&] { return accessibility.reduceMotion(); }));
    announce(portalBus, true);
    EXPECT_TRUE(test::waitUntil([&] { return !accessibility.reduceMotion(); }));
    announce(portalBus, false);
    EXPECT_TRUE(test::waitUntil([&] { return accessibility.reduceMotion(); }));
    announce(portalBus, QStringLiteral("no")); // not a flag: unknown, so off
    EXPECT_TRUE(test::waitUntil([&] { return !accessibility.reduceMotion(); }));
}

TEST(PortalAccessibility, WithoutPortal_MotionIsNotReduced)
{
    test::PrivateSessionBus bus;
    PortalAccessibilitySettings accessibility(bus.connect(QStringLiteral("corvel-test-app")));
    test::waitUntil([] { return false; }, 200);
    EXPECT_FALSE(accessibility.reduceMotion());
}

#include "PortalAccessibilityTest.moc"
