// The Plasma (Wayland) sensors against a real KWin on its virtual backend: the active window from
// our KWin script, the idle time from the idle protocol, the lock from the screensaver service,
// the quick-add key through KGlobalAccel and the screen's text through KWin's screenshot service.

#include "PrivateSessionBus.h"
#include "RunSync.h"
#include "WaylandDesktops.h"

#include "platform/DBusSessionEventSource.h"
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
#include <QDBusMessage>
#include <QtConcurrent/QtConcurrentRun>
#include <QDBusPendingCall>
#include <QFile>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::WaylandDesktop;

constexpr int patienceMs = 60'000;

class KWinSession : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_bus = new test::PrivateSessionBus;
        QString error;
        s_desktop = WaylandDesktop::startKWin(s_bus->address(), &error).release();
        s_startError = error;
    }
    static void TearDownTestSuite()
    {
        delete s_desktop;
        s_desktop = nullptr;
        delete s_bus;
        s_bus = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_desktop, nullptr) << s_startError.toStdString();
        ASSERT_TRUE(m_data.isValid());
        s_desktop->closeWindows();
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

    static inline test::PrivateSessionBus* s_bus = nullptr;
    static inline WaylandDesktop* s_desktop = nullptr;
    static inline QString s_startError;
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
class KWinScreenShotSession : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_bus = new test::PrivateSessionBus;
        QString error;
        s_desktop = WaylandDesktop::startKWin(s_bus->address(), &error, WaylandDesktop::Rendering::OpenGL).release();
        s_startError = error;
    }
    static void TearDownTestSuite()
    {
        delete s_desktop;
        s_desktop = nullptr;
        delete s_bus;
        s_bus = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_desktop, nullptr) << s_startError.toStdString();
        ASSERT_TRUE(m_data.isValid());
    }

    static inline test::PrivateSessionBus* s_bus = nullptr;
    static inline WaylandDesktop* s_desktop = nullptr;
    static inline QString s_startError;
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

} // namespace
} // namespace corvel
