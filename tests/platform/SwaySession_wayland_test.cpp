// The wlroots sensors against a real sway on its headless backend: the active window from the
// window list (with the process and place from sway's IPC), the idle time, the screen's text
// through screencopy and the quick-add key as a line of sway's configuration.

#include "RunSync.h"
#include "WaylandDesktops.h"
#include "WaylandSessions.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/ocr/ScreenOCR.h"
#include "platform/ocr/TesseractRecognizer.h"
#include "platform/wayland/CompositorActiveWindowReader.h"
#include "platform/wayland/WaylandClient.h"
#include "platform/wayland/WaylandInputIdleSource.h"
#include "platform/wlroots/ForeignToplevelWatcher.h"
#include "platform/wlroots/WlrScreencopy.h"
#include "settings/PermissionTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::wayland::patienceMs;
using test::WaylandDesktop;


class SwaySession : public test::WaylandSuite<SwaySession> {
public:
    static test::WaylandSession::Options sessionOptions()
    {
        test::WaylandSession::Options options;
        options.kind = WaylandDesktop::Kind::Sway;
        options.withBus = false;
        return options;
    }
};

struct Seen {
    QString bundleId;
    qint32 pid = 0;
    std::optional<QString> title;
    bool hasFrame = false;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << seen.bundleId.toStdString() << " pid " << seen.pid << " / "
               << seen.title.value_or(QStringLiteral("(none)")).toStdString() << (seen.hasFrame ? " framed" : "");
}

Seen read(ActiveWindowReader& reader)
{
    const auto app = test::runSync(reader.current());
    if (!app) return {};
    const auto window = test::runSync(reader.focusedWindow(app));
    return {app->bundleId, app->pid, window.title, window.frame.has_value()};
}

TEST_F(SwaySession, FocusMovesBetweenQtAndGtkWindows_ReportedWithApplicationTitleAndProcess)
{
    auto client = WaylandClient::connectTo(s_desktop->socketPath());
    ASSERT_TRUE(client);
    const QString swaySocket = s_desktop->clientEnvironment().value(QStringLiteral("SWAYSOCK"));
    ASSERT_FALSE(swaySocket.isEmpty());
    auto watcher = ForeignToplevelWatcher::create(*client, swaySocket);
    ASSERT_TRUE(watcher);
    QTemporaryDir empty;
    DesktopEntryIndex applications(QStringList {empty.path()});
    CompositorActiveWindowReader reader(*watcher, applications);

    QProcess* qt = s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("보고서 초안"), QStringLiteral("org.corvel.QtProbe"));
    ASSERT_NE(qt, nullptr);
    const Seen qtSeen {QStringLiteral("org.corvel.QtProbe"), qint32(qt->processId()), QStringLiteral("보고서 초안"), true};
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(reader) == qtSeen; }, patienceMs)) << read(reader);

    QProcess* gtk = s_desktop->openWindow(WaylandDesktop::Toolkit::Gtk, QStringLiteral("받은 편지함"), QStringLiteral("org.corvel.GtkProbe"));
    ASSERT_NE(gtk, nullptr);
    const Seen gtkSeen {QStringLiteral("org.corvel.GtkProbe"), qint32(gtk->processId()), QStringLiteral("받은 편지함"), true};
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(reader) == gtkSeen; }, patienceMs)) << read(reader);

    ASSERT_TRUE(s_desktop->swayFocus(QStringLiteral("org.corvel.QtProbe")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(reader) == qtSeen; }, patienceMs)) << read(reader);

    WaylandDesktop::retitle(qt, QStringLiteral("보고서 최종"));
    Seen retitled = qtSeen;
    retitled.title = QStringLiteral("보고서 최종");
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(reader) == retitled; }, patienceMs)) << read(reader);
}

TEST_F(SwaySession, KnownTextOnTheFocusedWindow_IsReadFromTheScreen)
{
    auto client = WaylandClient::connectTo(s_desktop->socketPath());
    ASSERT_TRUE(client);
    auto watcher = ForeignToplevelWatcher::create(*client, s_desktop->clientEnvironment().value(QStringLiteral("SWAYSOCK")));
    ASSERT_TRUE(watcher);
    QTemporaryDir empty;
    DesktopEntryIndex applications(QStringList {empty.path()});
    CompositorActiveWindowReader reader(*watcher, applications);
    WlrScreencopy capture(s_desktop->socketPath(), [&] { return watcher->activeWindow(); });
    ASSERT_TRUE(capture.isAvailable());

    QProcess* window = s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("읽을 창"), QStringLiteral("org.corvel.TextProbe"),
                                             QStringLiteral("Quarterly report 4721"));
    ASSERT_NE(window, nullptr);
    const Seen framed {QStringLiteral("org.corvel.TextProbe"), qint32(window->processId()), QStringLiteral("읽을 창"), true};
    ASSERT_TRUE(QTest::qWaitFor([&] { return read(reader) == framed; }, patienceMs)) << read(reader);

    TesseractRecognizer recognizer;
    const ScreenOCR ocr(capture, recognizer);
    const auto app = test::runSync(reader.current());
    const auto focused = test::runSync(reader.focusedWindow(app));
    // The window is in front before its first frame is drawn: read until its text is on screen.
    decltype(test::runSync(ocr.recognizeText(app, focused.frame, {}), patienceMs)) text;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        text = test::runSync(ocr.recognizeText(app, focused.frame, {}), patienceMs);
        return text && text->contains(QLatin1String("Quarterly report 4721"));
    }, patienceMs)) << (text ? text->toStdString() : std::string("nothing read"));
}

TEST_F(SwaySession, IdleSecondsGrowWithoutInput_AndResetOnAKey)
{
    auto client = WaylandClient::connectTo(s_desktop->socketPath());
    ASSERT_TRUE(client);
    auto idle = WaylandInputIdleSource::create(*client);
    ASSERT_TRUE(idle);
    ASSERT_TRUE(s_desktop->pressKey(QStringLiteral("a")));

    double seen = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { seen = idle->secondsSinceLastInput().value_or(-1); return seen >= 1.5; }, patienceMs));
    const double earlier = seen;
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle->secondsSinceLastInput().value_or(-1) >= earlier + 1; }, patienceMs));

    ASSERT_TRUE(s_desktop->pressKey(QStringLiteral("a")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle->secondsSinceLastInput() == 0.0; }, patienceMs))
        << idle->secondsSinceLastInput().value_or(-1);
}

// sway lets no program grab a key: the line the settings show for its configuration opens quick
// add through the app's link.
TEST_F(SwaySession, TheSettingsConfigurationLine_StartsTheProgramWithTheQuickAddLink)
{
    // A stand-in for the program that notes what it was started with, where sway's user may write.
    const QString program = QDir(s_desktop->runtimeFolder()).filePath(QStringLiteral("corvelfocus"));
    const QString noted = QDir(s_desktop->runtimeFolder()).filePath(QStringLiteral("started-with"));
    QFile::remove(noted);
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$*\" > '%1'\n").arg(noted).toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                      | QFile::ReadGroup | QFile::ExeGroup));

    const QString line = quickAddConfigLine(Desktop::Wlroots, program);
    ASSERT_TRUE(s_desktop->swayMessage({line}));
    ASSERT_TRUE(s_desktop->pressKey(QStringLiteral("n"), {QStringLiteral("ctrl"), QStringLiteral("alt")}));
    QFile started(noted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return started.exists(); }, patienceMs));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll(), QByteArray("corvelfocus://add"));
}

} // namespace
} // namespace corvel
