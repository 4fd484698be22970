// The Plasma (Wayland) sensors against a real KWin on its virtual backend: the active window from
// our KWin script, the idle time from the idle protocol, the lock from the screensaver service,
// the quick-add key through KGlobalAccel and the screen's text through KWin's screenshot service.

#include "PrivateSessionBus.h"
#include "RunSync.h"
#include "WaylandDesktops.h"
#include "WaylandSessions.h"

#include "platform/DBusSessionEventSource.h"
#include "platform/InputIdleSource.h"
#include "platform/PermissionProbing.h"
#include "platform/SessionSensors.h"
#include "platform/DesktopEntry.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/ocr/ScreenOCR.h"
#include "platform/ocr/TesseractRecognizer.h"
#include "platform/kde/KGlobalAccelShortcut.h"
#include "platform/kde/KWinScreenShot.h"
#include "platform/kde/KWinWindowWatcher.h"
#include "platform/wayland/CompositorActiveWindowReader.h"
#include "platform/wayland/WaylandClient.h"
#include "platform/wayland/WaylandInputIdleSource.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QtConcurrent/QtConcurrentRun>
#include <QDBusPendingCall>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::wayland::patienceMs;
using test::WaylandDesktop;


class KWinSession : public test::WaylandSuite<KWinSession> {
public:
    static test::WaylandSession::Options sessionOptions() { return {}; }

protected:
    void SetUp() override
    {
        WaylandSuite::SetUp();
        ASSERT_TRUE(m_data.isValid());
    }

    // Two installed applications the test windows belong to.
    DesktopEntryIndex& applications()
    {
        if (!m_applications) {
            const QString folder = m_data.filePath(QStringLiteral("applications"));
            QDir().mkpath(folder);
            for (const auto& [id, name] : {std::pair {"org.corvel.QtProbe", "큐티 창"}, std::pair {"org.corvel.GtkProbe", "지티케이 창"}}) {
                QFile entry(QDir(folder).filePath(QString::fromLatin1(id) + QStringLiteral(".desktop")));
                EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
                entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n")
                                .arg(QString::fromUtf8(name)).toUtf8());
            }
            m_applications = std::make_unique<DesktopEntryIndex>(QStringList {folder});
        }
        return *m_applications;
    }

    QTemporaryDir m_data;
    std::unique_ptr<DesktopEntryIndex> m_applications;
};

struct Seen {
    QString bundleId;
    QString name;
    std::optional<QString> title;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << seen.bundleId.toStdString() << " / " << seen.name.toStdString() << " / "
               << seen.title.value_or(QStringLiteral("(none)")).toStdString();
}

Seen read(ActiveWindowReader& reader)
{
    const auto app = test::runSync(reader.current());
    if (!app) return {};
    const auto window = test::runSync(reader.focusedWindow(app));
    return {app->bundleId, app->name, window.title};
}

TEST_F(KWinSession, FocusMovesBetweenQtAndGtkWindows_ReportedWithApplicationAndTitle)
{
    QDBusConnection bus = s_bus->connect(QStringLiteral("focus"));
    const auto script = KWinWindowWatcher::kwinScriptPath(m_data.path());
    ASSERT_TRUE(script);
    KWinWindowWatcher watcher(bus, *script);
    ASSERT_TRUE(test::runSync(watcher.start()));
    CompositorActiveWindowReader reader(watcher, applications());

    QProcess* qt = s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("보고서 초안"),
                                         QStringLiteral("org.corvel.QtProbe"));
    ASSERT_NE(qt, nullptr);
    const Seen qtSeen {QStringLiteral("org.corvel.QtProbe"), QStringLiteral("큐티 창"), QStringLiteral("보고서 초안")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(reader) == qtSeen; }, patienceMs)) << read(reader);
    ASSERT_TRUE(watcher.hasAnswered());
    const auto qtFrame = watcher.activeWindow()->frame;
    ASSERT_TRUE(qtFrame);
    EXPECT_EQ(watcher.activeWindow()->pid, qt->processId());

    QProcess* gtk = s_desktop->openWindow(WaylandDesktop::Toolkit::Gtk, QStringLiteral("받은 편지함"),
                                          QStringLiteral("org.corvel.GtkProbe"));
    ASSERT_NE(gtk, nullptr);
    const Seen gtkSeen {QStringLiteral("org.corvel.GtkProbe"), QStringLiteral("지티케이 창"), QStringLiteral("받은 편지함")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(reader) == gtkSeen; }, patienceMs)) << read(reader);
    const auto gtkFrame = watcher.activeWindow()->frame;
    ASSERT_TRUE(gtkFrame);

    // A click on the part of the Qt window the GTK one leaves free brings it to the front.
    const QRect q = qtFrame->toRect();
    const QRect g = gtkFrame->toRect();
    QList<QPoint> candidates {q.center()};
    if (g.left() > q.left()) candidates << QPoint((q.left() + g.left()) / 2, q.center().y());
    if (g.top() > q.top()) candidates << QPoint(q.center().x(), (q.top() + g.top()) / 2);
    if (g.right() < q.right()) candidates << QPoint((g.right() + q.right()) / 2, q.center().y());
    if (g.bottom() < q.bottom()) candidates << QPoint(q.center().x(), (g.bottom() + q.bottom()) / 2);
    const auto free = std::find_if(candidates.cbegin(), candidates.cend(), [&](QPoint p) { return !g.contains(p); });
    ASSERT_NE(free, candidates.cend()) << "the GTK window covers the Qt one";
    const QPoint inQt = *free;
    ASSERT_TRUE(s_desktop->click(inQt));
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(reader) == qtSeen; }, patienceMs)) << read(reader);

    // A new title of the window in front is seen without a focus change.
    WaylandDesktop::retitle(qt, QStringLiteral("보고서 최종"));
    Seen retitled = qtSeen;
    retitled.title = QStringLiteral("보고서 최종");
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(reader) == retitled; }, patienceMs)) << read(reader);
}

TEST_F(KWinSession, ReportFromAnotherProgram_IsNotBelieved)
{
    QDBusConnection bus = s_bus->connect(QStringLiteral("believed"));
    const auto script = KWinWindowWatcher::kwinScriptPath(m_data.path());
    ASSERT_TRUE(script);
    KWinWindowWatcher watcher(bus, *script);
    ASSERT_TRUE(test::runSync(watcher.start()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.hasAnswered(); }, patienceMs));
    const auto before = watcher.activeWindow();

    QDBusConnection other = s_bus->connect(QStringLiteral("impostor"));
    auto call = QDBusMessage::createMethodCall(QString::fromLatin1(KWinWindowWatcher::serviceName),
                                               QString::fromLatin1(KWinWindowWatcher::objectPath),
                                               QString::fromLatin1(KWinWindowWatcher::serviceName),
                                               QStringLiteral("WindowActivated"));
    call << QStringLiteral(R"({"desktopFile":"org.evil.Fake","pid":4242,"title":"가짜"})");
    ASSERT_TRUE(other.send(call));
    // The bus keeps one sender's messages in order: the ping is answered after the report was taken.
    const auto ping = QDBusMessage::createMethodCall(QString::fromLatin1(KWinWindowWatcher::serviceName), QStringLiteral("/"),
                                                     QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    auto answer = other.asyncCall(ping);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, patienceMs));
    ASSERT_FALSE(answer.isError()) << answer.error().message().toStdString();
    EXPECT_EQ(watcher.activeWindow(), before);
}

TEST_F(KWinSession, IdleSecondsGrowWithoutInput_AndResetOnAKey)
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

// Reports, through a KWin script of the test's own, how KWin keeps each window it holds.
class WindowStates : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.corvel.test.WindowStates")
public:
    static constexpr auto script = R"(
var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
var states = {};
for (var i = 0; i < windows.length; ++i) {
    var w = windows[i];
    states[String(w.caption)] = {keepBelow: w.keepBelow, onAllDesktops: w.onAllDesktops, skipTaskbar: w.skipTaskbar,
                                 skipPager: w.skipPager, skipSwitcher: w.skipSwitcher};
}
callDBus("org.corvel.test.WindowStates", "/", "org.corvel.test.WindowStates", "Report", JSON.stringify(states));
)";
    QJsonObject states;
    int reports = 0;

public Q_SLOTS:
    Q_NOREPLY void Report(const QString& json)
    {
        states = QJsonDocument::fromJson(json.toUtf8()).object();
        ++reports;
    }
};

TEST_F(KWinSession, WidgetsWindows_AreKeptBelowOnEveryDesktopOutOfTheTaskbar_OthersAreLeftAlone)
{
    QDBusConnection bus = s_bus->connect(QStringLiteral("widgets"));
    const auto script = KWinWindowWatcher::kwinScriptPath(m_data.path());
    ASSERT_TRUE(script);
    KWinWindowWatcher watcher(bus, *script);

    // One opened before the script runs is kept below as well as one opened after it.
    ASSERT_TRUE(s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("집중할 일"), QStringLiteral("com.corvel.focus.widgets")));
    ASSERT_TRUE(test::runSync(watcher.start()));
    ASSERT_TRUE(s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("오늘 시간"), QStringLiteral("com.corvel.focus.widgets")));
    ASSERT_TRUE(s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("보고서"), QStringLiteral("org.corvel.QtProbe")));
    ASSERT_TRUE(s_desktop->openWindow(WaylandDesktop::Toolkit::Gtk, QStringLiteral("받은 편지함"), QStringLiteral("org.corvel.GtkProbe")));

    WindowStates states;
    QDBusConnection probe = s_bus->connect(QStringLiteral("window-states"));
    ASSERT_TRUE(probe.registerObject(QStringLiteral("/"), &states, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(probe.registerService(QStringLiteral("org.corvel.test.WindowStates")));
    QFile file(m_data.filePath(QStringLiteral("window-states.js")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WindowStates::script);
    file.close();
    const auto ask = [&] {
        const int before = states.reports;
        auto load = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                   QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("loadScript"));
        load << file.fileName() << QStringLiteral("corvel-window-states-%1").arg(before);
        const QDBusMessage loaded = bus.call(load);
        EXPECT_EQ(loaded.type(), QDBusMessage::ReplyMessage) << loaded.errorMessage().toStdString();
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start")));
        return QTest::qWaitFor([&] { return states.reports > before; }, patienceMs);
    };
    const struct {
        const char* title;
        bool kept;
    } cases[] = {{"집중할 일", true}, {"오늘 시간", true}, {"보고서", false}, {"받은 편지함", false}};
    const auto matches = [&] {
        for (const auto& c : cases) {
            const QJsonObject state = states.states.value(QString::fromUtf8(c.title)).toObject();
            if (state.isEmpty()) return false;
            for (const char* key : {"keepBelow", "onAllDesktops", "skipTaskbar", "skipPager", "skipSwitcher"})
                if (state.value(QLatin1String(key)).toBool() != c.kept) return false;
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return ask() && matches(); }, patienceMs))
        << QJsonDocument(states.states).toJson().toStdString();
}

TEST_F(KWinSession, AWindowNamedByProcessAndTitle_IsKeptOnEveryDesktop_OthersAreLeftAlone)
{
    QDBusConnection bus = s_bus->connect(QStringLiteral("all-desktops"));
    // Named before KWin maps it, as the app names its widget-mode window right after showing it.
    bool named = false;
    ASSERT_TRUE(s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("위젯 모드"), QStringLiteral("com.corvel.focus"), {},
                                      [&](qint64 pid) {
                                          named = KWinWindowWatcher::keepOnAllDesktops(bus, m_data.path(), pid, QStringLiteral("위젯 모드"));
                                      }));
    EXPECT_TRUE(named);
    QHash<QString, bool> seen;
    const auto states = [&] {
        const auto windows = s_desktop->kwinWindows();
        seen.clear();
        for (const auto& w : windows.value_or(QList<WaylandDesktop::Window> {})) seen.insert(w.caption, w.onAllDesktops);
        return seen;
    };
    const auto shownAs = [&] {
        QStringList out;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) out << it.key() + (it.value() ? QStringLiteral(": all") : QStringLiteral(": one"));
        return out.join(QStringLiteral(", ")).toStdString();
    };
    // The script for the next window takes this one's place: it has done its work once KWin mapped the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return states().value(QStringLiteral("위젯 모드")); }, patienceMs)) << shownAs();
    // Another window of the same program, and one already there when it is named.
    qint64 otherPid = 0;
    ASSERT_TRUE(s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("대시보드"), QStringLiteral("com.corvel.focus"), {},
                                      [&](qint64 pid) { otherPid = pid; }));
    ASSERT_TRUE(s_desktop->openWindow(WaylandDesktop::Toolkit::Gtk, QStringLiteral("받은 편지함"), QStringLiteral("org.corvel.GtkProbe")));
    QProcess* shown = s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("빠른 추가"), QStringLiteral("com.corvel.focus"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(KWinWindowWatcher::keepOnAllDesktops(bus, m_data.path(), shown->processId(), QStringLiteral("빠른 추가")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return states().value(QStringLiteral("빠른 추가")); }, patienceMs)) << shownAs();
    // A title that would end the script's string if pasted in as it is.
    EXPECT_TRUE(KWinWindowWatcher::keepOnAllDesktops(bus, m_data.path(), otherPid, QStringLiteral("\"; workspace.x = 1; \"")));

    const QHash<QString, bool> expected {{QStringLiteral("위젯 모드"), true}, {QStringLiteral("빠른 추가"), true},
                                         {QStringLiteral("대시보드"), false}, {QStringLiteral("받은 편지함"), false}};
    EXPECT_TRUE(QTest::qWaitFor([&] { return states() == expected; }, patienceMs)) << shownAs();
}

TEST_F(KWinSession, ShortcutPressed_ReachesTheProgram)
{
    QDBusConnection bus = s_bus->connect(QStringLiteral("shortcut"));
    KGlobalAccelShortcut shortcut(bus, (Qt::CTRL | Qt::ALT | Qt::Key_N).toCombined(), QStringLiteral("quick-add"),
                                  QStringLiteral("빠른 추가"));
    ASSERT_EQ(shortcut.grab(), GlobalShortcut::Outcome::Grabbed);
    int activated = 0;
    QObject::connect(&shortcut, &GlobalShortcut::activated, [&] { ++activated; });

    ASSERT_TRUE(s_desktop->pressKey(QStringLiteral("n"), {QStringLiteral("ctrl"), QStringLiteral("alt")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activated > 0; }, patienceMs));
    // Another key with the same modifiers is not it.
    ASSERT_TRUE(s_desktop->pressKey(QStringLiteral("m"), {QStringLiteral("ctrl"), QStringLiteral("alt")}));
    ASSERT_TRUE(s_desktop->pressKey(QStringLiteral("n"), {QStringLiteral("ctrl"), QStringLiteral("alt")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activated >= 2; }, patienceMs));
    EXPECT_EQ(activated, 2);
}

// KWin's screenshot service needs OpenGL compositing: a KWin of its own draws with Mesa's
// software renderer.
class KWinScreenShotSession : public test::WaylandSuite<KWinScreenShotSession> {
public:
    static test::WaylandSession::Options sessionOptions()
    {
        test::WaylandSession::Options options;
        options.rendering = WaylandDesktop::Rendering::OpenGL;
        return options;
    }

protected:
    void SetUp() override
    {
        WaylandSuite::SetUp();
        ASSERT_TRUE(m_data.isValid());
    }

    QTemporaryDir m_data;
};

TEST_F(KWinScreenShotSession, KnownTextOnTheFocusedWindow_IsReadOnceTheDesktopEntryAuthorisesTheProgram)
{
    QDBusConnection bus = s_bus->connect(QStringLiteral("screen"));
    const auto script = KWinWindowWatcher::kwinScriptPath(m_data.path());
    ASSERT_TRUE(script);
    KWinWindowWatcher watcher(bus, *script);
    ASSERT_TRUE(test::runSync(watcher.start()));
    QTemporaryDir empty;
    DesktopEntryIndex applications(QStringList {empty.path()});
    CompositorActiveWindowReader reader(watcher, applications);
    KWinScreenShot capture(bus, [&] { return watcher.activeWindow(); });
    const auto checkAccess = [&] {
        auto answer = QtConcurrent::run([&] { return capture.checkAccess(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, patienceMs));
        return answer.result();
    };

    QProcess* window = s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("읽을 창"), QStringLiteral("org.corvel.TextProbe"),
                                             QStringLiteral("Quarterly report 4721"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto active = watcher.activeWindow();
        return active && active->pid == window->processId() && active->frame;
    }, patienceMs));

    // No desktop entry names this program yet: KWin refuses it.
    ASSERT_TRUE(QDir().mkpath(s_desktop->applicationsFolder()));
    EXPECT_EQ(checkAccess(), KWinScreenShot::Access::Refused);

    // The entry the app writes for itself, naming this program: KWin lets it through once it has
    // read the folder again.
    QFile entry(QDir(s_desktop->applicationsFolder()).filePath(LauncherEntry::fileName));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(LauncherEntry::contents(QCoreApplication::applicationFilePath()));
    entry.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return checkAccess() == KWinScreenShot::Access::Granted; }, patienceMs));

    TesseractRecognizer recognizer;
    const ScreenOCR ocr(capture, recognizer);
    const auto app = test::runSync(reader.current());
    ASSERT_TRUE(app);
    EXPECT_EQ(app->pid, window->processId());
    const auto focused = test::runSync(reader.focusedWindow(app));
    // The window is in front before its first frame is drawn: read until its text is on screen.
    decltype(test::runSync(ocr.recognizeText(app, focused.frame, {}), patienceMs)) text;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        text = test::runSync(ocr.recognizeText(app, focused.frame, {}), patienceMs);
        return text && text->contains(QLatin1String("Quarterly report 4721"));
    }, patienceMs)) << (text ? text->toStdString() : std::string("nothing read"));
}

// Last: the session stays locked.
TEST_F(KWinSession, LockOfTheSession_IsSeen)
{
    QDBusConnection bus = s_bus->connect(QStringLiteral("lock"));
    DBusSessionEventSource events(bus, QDBusConnection(QString()));
    bool locked = false;
    QObject::connect(&events, &SessionEventSource::screenLocked, [&] { locked = true; });
    const auto lock = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
                                                     QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Lock"));
    const QDBusMessage answer = bus.call(lock);
    ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return locked; }, patienceMs));
}

// The sensors the session picks for Plasma, on a KWin on this process's session bus and Wayland
// display as in a Plasma session: they load the script themselves, on first use.
TEST(PlasmaSensors, PickedForTheSession_ReadTheWindowInFrontAndItsIdleTime)
{
    test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    // This process's session bus is made on first use, here: the sensors take it as the session's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    QDBusConnection own = bus.connect(QStringLiteral("check"));
    ASSERT_TRUE(own.interface()->isServiceRegistered(QDBusConnection::sessionBus().baseService()).value())
        << "this process's session bus was made before the test";
    QString error;
    auto desktop = WaylandDesktop::startKWin(bus.address(), &error);
    ASSERT_TRUE(desktop) << error.toStdString();
    QTemporaryDir data;
    // The script is written into the user's data folder when none is installed beside the program.
    // The portal's token is looked for in the user's settings: these too are the test's own.
    qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toUtf8());
    qputenv("WAYLAND_DISPLAY", desktop->socketPath().toUtf8());
    const auto restore = qScopeGuard([] {
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    });
    SessionSensors sensors = SessionSensors::make(Desktop::Plasma);

    QProcess* window = desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("보고서 초안"), QStringLiteral("org.corvel.QtProbe"));
    ASSERT_NE(window, nullptr);
    std::optional<FrontmostApp> app;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        app = test::runSync(sensors.windowReader->current());
        return app && app->pid == window->processId();
    }, patienceMs));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleId, QStringLiteral("org.corvel.QtProbe"));
    EXPECT_EQ(test::runSync(sensors.windowReader->focusedWindow(app)).title, QStringLiteral("보고서 초안"));
    EXPECT_TRUE(test::runSync(sensors.windowReadingProbe->currentStatus(PermissionKind::accessibility)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sensors.inputIdle->secondsSinceLastInput().has_value(); }, patienceMs));
    // This KWin draws without OpenGL and so offers no screenshot service, and nobody granted the
    // portal's sharing: the probe says the screen is not read.
    EXPECT_FALSE(test::runSync(sensors.screenRecordingProbe->currentStatus(PermissionKind::screenRecording)));
}

} // namespace
} // namespace corvel

#include "KWinSession_wayland_test.moc"
