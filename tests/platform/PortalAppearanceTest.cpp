#include "platform/portal/PortalAppearanceSource.h"

#include "PrivateSessionBus.h"
#include "RunSync.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

// Stands in for the desktop portal's settings interface.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 1;
    int reads = 0;

public Q_SLOTS:
    // The portal answers a variant that holds the value in another variant.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        ++reads;
        if (group != u"org.freedesktop.appearance" || key != u"color-scheme") return QDBusVariant(QVariant());
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

class PortalAppearance : public ::testing::Test {
protected:
    test::PrivateSessionBus bus;

    void SetUp() override { ASSERT_FALSE(bus.address().isEmpty()); }

    static void announce(QDBusConnection& portal, const QString& key, uint scheme)
    {
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                 QStringLiteral("org.freedesktop.portal.Settings"),
                                                 QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << key
               << QVariant::fromValue(QDBusVariant(scheme));
        ASSERT_TRUE(portal.send(signal));
    }
};

} // namespace

TEST_F(PortalAppearance, ReadsThePreferenceAndFollowsItsChanges)
{
    auto portalBus = bus.connect(QStringLiteral("corvel-test-portal"));
    auto appBus = bus.connect(QStringLiteral("corvel-test-app"));
    FakePortalSettings settings;
    ASSERT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    PortalAppearanceSource source(appBus);
    int changes = 0;
    QObject::connect(&source, &AppearanceSource::changed, [&] { ++changes; });
    // The offscreen palette is light; the portal's "prefer dark" wins once it answers.
    EXPECT_TRUE(test::waitUntil([&] { return source.appearance() == Appearance::Dark; }));
    EXPECT_EQ(settings.reads, 1);
    EXPECT_EQ(changes, 1);

    announce(portalBus, QStringLiteral("color-scheme"), 2);
    EXPECT_TRUE(test::waitUntil([&] { return source.appearance() == Appearance::Light; }));
    announce(portalBus, QStringLiteral("contrast"), 1); // another setting changes nothing
    announce(portalBus, QStringLiteral("color-scheme"), 0); // no preference: the palette decides
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(source.appearance(), Appearance::Light);
    EXPECT_EQ(changes, 2);
}

TEST_F(PortalAppearance, WithoutPortal_ThePaletteDecides)
{
    auto appBus = bus.connect(QStringLiteral("corvel-test-app"));
    PortalAppearanceSource source(appBus);
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(source.appearance(), Appearance::Light);
}

#include "PortalAppearanceTest.moc"
