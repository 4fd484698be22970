// The collector on headless KDE Plasma (KWin) and sway sessions with their own window readers,
// and on sway with the sensors the session picks: focus moves between a Qt and a GTK window
// become samples and uploaded blocks with their applications and titles. The clock is the
// harness's: minutes of ticks take seconds.

#include "CollectorHarness.h"
#include "PrivateSessionBus.h"
#include "RunSync.h"
#include "WaylandDesktops.h"
#include "WaylandSessions.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/GlobalShortcut.h"
#include "platform/PermissionProbing.h"
#include "platform/SessionSensors.h"
#include "platform/WindowHints.h"
#include "platform/kde/KWinWindowWatcher.h"
#include "platform/wayland/CompositorActiveWindowReader.h"
#include "platform/wayland/WaylandClient.h"
#include "platform/wlroots/ForeignToplevelWatcher.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

using Seen = QSet<std::pair<QString, QString>>;

// Two installed applications the test windows belong to, in `data`/applications.
std::unique_ptr<DesktopEntryIndex> applicationsIn(const QString& data)
{
    const QString folder = QDir(data).filePath(QStringLiteral("applications"));
    QDir().mkpath(folder);
    for (const auto& [id, name] : {std::pair {"org.corvel.QtProbe", "큐티 시험 창"}, std::pair {"org.corvel.GtkProbe", "지티케이 시험 창"}}) {
        QFile entry(QDir(folder).filePath(QString::fromLatin1(id) + QStringLiteral(".desktop")));
        if (!entry.open(QIODevice::WriteOnly)) return nullptr;
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n").arg(QString::fromUtf8(name)).toUtf8());
    }
    return std::make_unique<DesktopEntryIndex>(QStringList {folder});
}

// A Qt window in front for five ticks, then a GTK one for six; what was sampled and uploaded.
void collectAcrossTwoWindows(WaylandDesktop& desktop, ActiveWindowReader& reader, const std::function<QString()>& titleInFront)
{
    CollectorHarness::Options options;
    options.windowReader = &reader;
    CollectorHarness h(options);
    h.input.seconds = 1;
    const auto inFront = [&](const QString& title) {
        return waitUntil([&] { return titleInFront() == title; }, 60'000);
    };

    ASSERT_TRUE(desktop.openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("계획서.md"), QStringLiteral("org.corvel.QtProbe")));
    ASSERT_TRUE(inFront(QStringLiteral("계획서.md")));
    h.ticks(5);
    ASSERT_TRUE(desktop.openWindow(WaylandDesktop::Toolkit::Gtk, QStringLiteral("받은 편지함"), QStringLiteral("org.corvel.GtkProbe")));
    ASSERT_TRUE(inFront(QStringLiteral("받은 편지함")));
    h.ticks(6);

    Seen sampled;
    for (const Sample& s : h.samples()) sampled.insert({s.appName, s.windowTitle.value_or(QString())});
    const Seen expected {{QStringLiteral("큐티 시험 창"), QStringLiteral("계획서.md")},
                         {QStringLiteral("지티케이 시험 창"), QStringLiteral("받은 편지함")}};
    EXPECT_EQ(sampled, expected);

    h.blockCycle();
    Seen uploaded;
    for (const auto& row : h.uploadedRows())
        uploaded.insert({row.toObject().value("app_name").toString(), row.toObject().value("window_title").toString()});
    EXPECT_EQ(uploaded, expected);
    EXPECT_EQ(h.collector().lastErrorMessage(), std::nullopt);
}

// sway as these tests run it: its programs on no session bus.
WaylandSession::Options swayWithoutBus()
{
    WaylandSession::Options options;
    options.kind = WaylandDesktop::Kind::Sway;
    options.withBus = false;
    return options;
}

} // namespace

TEST(CollectorWayland, OnKWin_FocusMovesBecomeBlocksWithTheirAppsAndTitles)
{
    const auto session = WaylandSession::start({});
    ASSERT_TRUE(session->desktop) << session->error.toStdString();
    PrivateSessionBus& bus = *session->bus;
    const auto& desktop = session->desktop;
    QTemporaryDir data;
    auto applications = applicationsIn(data.path());
    ASSERT_TRUE(applications);
    const auto script = KWinWindowWatcher::kwinScriptPath(data.path());
    ASSERT_TRUE(script);
    KWinWindowWatcher watcher(bus.connect(QStringLiteral("collector")), *script);
    ASSERT_TRUE(runSync(watcher.start()));
    CompositorActiveWindowReader reader(watcher, *applications);
    collectAcrossTwoWindows(*desktop, reader, [&] { return watcher.activeWindow().value_or(CompositorWindow {}).title; });
}

TEST(CollectorWayland, OnSway_FocusMovesBecomeBlocksWithTheirAppsAndTitles)
{
    const auto session = WaylandSession::start(swayWithoutBus());
    ASSERT_TRUE(session->desktop) << session->error.toStdString();
    const auto& desktop = session->desktop;
    QTemporaryDir data;
    auto applications = applicationsIn(data.path());
    ASSERT_TRUE(applications);
    auto client = WaylandClient::connectTo(desktop->socketPath());
    ASSERT_TRUE(client);
    auto watcher = ForeignToplevelWatcher::create(*client, desktop->clientEnvironment().value(QStringLiteral("SWAYSOCK")));
    ASSERT_TRUE(watcher);
    CompositorActiveWindowReader reader(*watcher, *applications);
    collectAcrossTwoWindows(*desktop, reader, [&] { return watcher->activeWindow().value_or(CompositorWindow {}).title; });
}

// The sensors the session picks on sway, from this process's environment as in a sway session,
// feed the collector: no permission to ask for, no key to grab, no window hints.
TEST(CollectorWayland, OnSway_TheSensorsTheSessionPicksFeedTheCollector)
{
    const auto sway = WaylandSession::start(swayWithoutBus());
    ASSERT_TRUE(sway->desktop) << sway->error.toStdString();
    const auto& desktop = sway->desktop;
    QTemporaryDir data;
    const QString dataHome = data.filePath(QStringLiteral("data"));
    ASSERT_TRUE(applicationsIn(dataHome));
    const QProcessEnvironment session = desktop->clientEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "SWAYSOCK"}) qputenv(name, session.value(QString::fromLatin1(name)).toUtf8());
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toUtf8());
    const auto restore = qScopeGuard([] {
        for (const char* name : {"WAYLAND_DISPLAY", "SWAYSOCK", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) qunsetenv(name);
    });
    SessionSensors sensors = SessionSensors::make(Desktop::Wlroots);

    EXPECT_EQ(sensors.quickAddShortcut(), nullptr);
    QWindow window;
    EXPECT_FALSE(sensors.windowHints->keepAsDesktopWidget(window));
    // The window list is made at the first look; then both permissions read as granted.
    EXPECT_TRUE(waitUntil([&] { return runSync(sensors.windowReadingProbe->currentStatus(PermissionKind::accessibility)); }, 60'000));
    EXPECT_TRUE(runSync(sensors.screenRecordingProbe->currentStatus(PermissionKind::screenRecording)));
    collectAcrossTwoWindows(*desktop, *sensors.windowReader, [&] {
        auto app = runSync(sensors.windowReader->current());
        return app ? runSync(sensors.windowReader->focusedWindow(app)).title.value_or(QString()) : QString();
    });
}
