#include "platform/SessionDesktop.h"
#include "platform/SessionSensors.h"

#include "platform/ActiveWindowReader.h"
#include "platform/GlobalShortcut.h"
#include "platform/InputIdleSource.h"
#include "platform/PermissionProbing.h"
#include "platform/ScreenCapture.h"
#include "RunSync.h"

#include <gtest/gtest.h>

using namespace corvel;

TEST(SessionDesktop, PickedFromSessionTypeDesktopNameAndBus)
{
    struct Case {
        const char* type;
        const char* desktop;
        bool wayland;
        bool x11;
        bool sway;
        QStringList onBus;
        Desktop expected;
    } cases[] = {
        {"x11", "GNOME", false, true, false, {}, Desktop::X11},
        // An X11 session keeps EWMH even when a Wayland socket is left in the environment.
        {"x11", "KDE", true, true, false, {}, Desktop::X11},
        {"tty", "", false, false, false, {}, Desktop::None},
        {"wayland", "GNOME", true, true, false, {}, Desktop::Gnome},
        {"wayland", "ubuntu:GNOME", true, true, false, {}, Desktop::Gnome},
        {"wayland", "KDE", true, true, false, {}, Desktop::Plasma},
        {"wayland", "sway", true, false, false, {}, Desktop::Wlroots},
        {"", "", true, false, true, {}, Desktop::Wlroots},
        // Started by hand: no session type, the bus tells.
        {"", "", true, false, false, {"org.gnome.Shell"}, Desktop::Gnome},
        {"wayland", "", true, false, false, {"org.kde.KWin"}, Desktop::Plasma},
        {"wayland", "Hyprland", true, false, false, {}, Desktop::OtherWayland},
    };
    for (const auto& c : cases) {
        SessionFacts facts;
        facts.sessionType = c.type;
        facts.currentDesktop = c.desktop;
        facts.hasWaylandDisplay = c.wayland;
        facts.hasX11Display = c.x11;
        facts.hasSwaySocket = c.sway;
        const QStringList onBus = c.onBus;
        facts.answersOnBus = [onBus](const QString& name) { return onBus.contains(name); };
        EXPECT_EQ(pickDesktop(facts), c.expected) << c.type << " " << c.desktop;
    }
}

// A desktop with no way in answers none everywhere rather than something wrong.
TEST(SessionDesktop, DesktopWithoutSensorsAnswersNone)
{
    SessionSensors sensors = SessionSensors::make(Desktop::OtherWayland);
    EXPECT_FALSE(test::runSync(sensors.windowReader->current()).has_value());
    EXPECT_EQ(sensors.inputIdle->secondsSinceLastInput(), std::nullopt);
    EXPECT_FALSE(sensors.screenCapture->shareableContent().has_value());
    EXPECT_FALSE(test::runSync(sensors.windowReadingProbe->currentStatus(PermissionKind::accessibility)));
    EXPECT_FALSE(test::runSync(sensors.screenRecordingProbe->currentStatus(PermissionKind::screenRecording)));
    ASSERT_TRUE(sensors.sessionEvents);
    EXPECT_EQ(sensors.quickAddShortcut(), nullptr);
}
