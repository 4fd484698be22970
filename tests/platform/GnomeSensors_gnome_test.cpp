// The GNOME (Wayland) sensors against a real headless GNOME Shell with our extension: focus
// moves between a Qt and a GTK window, a title change, idle time and the lock, with input sent
// through Mutter's remote-desktop service.

#include "platform/DBusSessionEventSource.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/gnome/GnomeActiveWindowReader.h"
#include "platform/gnome/GnomeShell.h"

#include "HeadlessDesktop.h"
#include "RunSync.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

constexpr quint32 keyAlt = MutterRemoteInput::keyAlt;
constexpr quint32 keyTab = MutterRemoteInput::keyTab;
constexpr quint32 keyShift = MutterRemoteInput::keyShift;

// Counts a D-Bus signal without arguments.
class BusSignal : public QObject {
    Q_OBJECT
public:
    BusSignal(QDBusConnection bus, const QString& service, const QString& path, const QString& interface, const QString& name)
    {
        bus.connect(service, path, interface, name, this, SLOT(hit()));
    }
    int count = 0;

private Q_SLOTS:
    void hit() { ++count; }
};

class GnomeSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessDesktop::Options options;
        options.enableCorvelExtension = true;
        options.withLockScreen = true;
        QString why;
        desktop = HeadlessDesktop::startGnome(options, &why);
        ASSERT_TRUE(desktop) << why.toStdString();
        shell.emplace(desktop->sessionBus());
        ASSERT_TRUE(desktop->addDesktopEntry(QStringLiteral("corvel-qt-test"), QStringLiteral("큐티 시험 창")));
        ASSERT_TRUE(desktop->addDesktopEntry(QStringLiteral("corvel-gtk-test"), QStringLiteral("지티케이 시험 창")));
        index.emplace(QStringList{desktop->applicationsFolder()});
    }

    // What the reader reports once `title` is in front, read again until then; a sampling tick is
    // 30 s, the wait far shorter. The extension must have announced the change too.
    std::pair<std::optional<FrontmostApp>, FocusedWindow> readWhenInFront(BusSignal& changes, int before, const QString& title)
    {
        GnomeActiveWindowReader reader(*shell, *index);
        std::optional<FrontmostApp> app;
        FocusedWindow window;
        waitUntil([&] {
            app = runSync(reader.current());
            window = runSync(reader.focusedWindow(app));
            return window.title == title;
        }, 5000);
        EXPECT_GT(changes.count, before) << "no FocusChanged for " << title.toStdString();
        return {app, window};
    }

    bool inFront(const QString& title) const
    {
        const auto focused = shell->focusedWindow();
        return focused && focused->title == title;
    }

    std::unique_ptr<HeadlessDesktop> desktop;
    std::optional<GnomeShell> shell;
    std::optional<DesktopEntryIndex> index;
};

} // namespace

TEST_F(GnomeSession, FocusAndTitleOfQtAndGtkWindows_ReadRightAfterEachChange)
{
    BusSignal changes(desktop->sessionBus(), QLatin1String(GnomeShell::extensionBusName), QLatin1String(GnomeShell::extensionPath),
                      QLatin1String(GnomeShell::extensionInterface), QStringLiteral("FocusChanged"));
    MutterRemoteInput input(desktop->sessionBus());
    ASSERT_TRUE(input.ok());

    int before = changes.count;
    QProcess* qt = desktop->openWindow(HeadlessDesktop::Toolkit::Qt, QStringLiteral("corvel-qt-test"), QStringLiteral("첫 번째 창"));
    ASSERT_TRUE(qt);
    ASSERT_TRUE(input.repeatUntil([&] { input.click(640, 400); }, [&] { return inFront(QStringLiteral("첫 번째 창")); }));
    auto [app, window] = readWhenInFront(changes, before, QStringLiteral("첫 번째 창"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleId, QStringLiteral("corvel-qt-test"));
    EXPECT_EQ(app->name, QStringLiteral("큐티 시험 창"));
    EXPECT_EQ(app->pid, qt->processId());
    EXPECT_EQ(window.title, QStringLiteral("첫 번째 창"));
    ASSERT_TRUE(window.frame);
    EXPECT_GE(window.frame->width(), 900);

    before = changes.count;
    QProcess* gtk = desktop->openWindow(HeadlessDesktop::Toolkit::Gtk, QStringLiteral("corvel-gtk-test"), QStringLiteral("GTK 창"));
    ASSERT_TRUE(gtk);
    // Opened without the user's action, it waits below the window in front: the keys a user
    // presses to switch.
    ASSERT_TRUE(input.repeatUntil([&] { input.pressKeys({keyAlt, keyTab}); }, [&] { return inFront(QStringLiteral("GTK 창")); }));
    std::tie(app, window) = readWhenInFront(changes, before, QStringLiteral("GTK 창"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleId, QStringLiteral("corvel-gtk-test"));
    EXPECT_EQ(app->name, QStringLiteral("지티케이 시험 창"));
    EXPECT_EQ(window.title, QStringLiteral("GTK 창"));

    // Back with the same keys.
    before = changes.count;
    ASSERT_TRUE(input.repeatUntil([&] { input.pressKeys({keyAlt, keyTab}); }, [&] { return inFront(QStringLiteral("첫 번째 창")); }));
    std::tie(app, window) = readWhenInFront(changes, before, QStringLiteral("첫 번째 창"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleId, QStringLiteral("corvel-qt-test"));
    EXPECT_EQ(window.title, QStringLiteral("첫 번째 창"));

    before = changes.count;
    qt->write("title 제목이 바뀐 창\n");
    std::tie(app, window) = readWhenInFront(changes, before, QStringLiteral("제목이 바뀐 창"));
    EXPECT_EQ(window.title, QStringLiteral("제목이 바뀐 창"));

    // A title change of a window in the background is no change of what is in front.
    before = changes.count;
    gtk->write("title 뒤에서 바뀐 제목\n");
    qt->write("title 다시 바뀐 창\n");
    std::tie(app, window) = readWhenInFront(changes, before, QStringLiteral("다시 바뀐 창"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleId, QStringLiteral("corvel-qt-test"));

    // Another application's process asking for the window of the one read before gets none.
    FrontmostApp stale = *app;
    stale.pid = gtk->processId();
    GnomeActiveWindowReader reader(*shell, *index);
    EXPECT_EQ(runSync(reader.focusedWindow(stale)), FocusedWindow{});
}

TEST_F(GnomeSession, IdleTimeGrowsWithoutInputAndResetsWithIt_LockIsSeen)
{
    MutterRemoteInput input(desktop->sessionBus());
    ASSERT_TRUE(input.ok());
    input.key(keyShift);
    const auto start = shell->idleMilliseconds();
    ASSERT_TRUE(start);
    EXPECT_LT(*start, 5000u);
    ASSERT_TRUE(waitUntil([&] { return shell->idleMilliseconds().value_or(0) >= *start + 1500; }, 20'000));
    input.key(keyShift);
    EXPECT_LT(shell->idleMilliseconds().value_or(99'999), 1000u);

    DBusSessionEventSource events(desktop->sessionBus(), QDBusConnection::connectToBus(desktop->systemBusAddress(), QStringLiteral("gnome-system")));
    int locked = 0;
    QObject::connect(&events, &SessionEventSource::screenLocked, [&] { ++locked; });
    // The Shell's lock screen answers under its own name; the announcement is the desktop's usual one.
    desktop->sessionBus().call(QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell.ScreenShield"), QStringLiteral("/org/gnome/ScreenSaver"),
                                                              QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("Lock")),
                               QDBus::NoBlock);
    EXPECT_TRUE(waitUntil([&] { return locked == 1; }, 20'000)) << desktop->log().toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("gnome-system"));
}

#include "GnomeSensors_gnome_test.moc"
