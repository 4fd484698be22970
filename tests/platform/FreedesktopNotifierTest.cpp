#include "platform/FreedesktopNotifier.h"

#include "PrivateSessionBus.h"
#include "RunSync.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
};

// Stands in for the desktop's notification server on a private bus.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls;
    QStringList capabilities { QStringLiteral("actions"), QStringLiteral("body") };

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& /*appIcon*/, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        calls.append({appName, replacesId, summary, body, actions, hints, expireTimeout});
        // Ids of the server's own numbering, not ours.
        return static_cast<uint>(100 + calls.size());
    }
    QStringList GetCapabilities() { return capabilities; }
};

// The server's signals as a desktop sends them.
void emitSignal(QDBusConnection& bus, const QString& name, const QVariantList& arguments)
{
    auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                             QStringLiteral("org.freedesktop.Notifications"), name);
    signal.setArguments(arguments);
    bus.send(signal);
}

} // namespace

TEST(FreedesktopNotifier, Post_CallsNotifyWithTitleBodyAndSoundAsANewAlert)
{
    test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";

    QDBusConnection serverBus = bus.connect(QStringLiteral("server"));
    QDBusConnection clientBus = bus.connect(QStringLiteral("client"));
    ASSERT_TRUE(serverBus.isConnected() && clientBus.isConnected());
    NotificationServer server;
    ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    FreedesktopNotifier notifier(clientBus);
    notifier.post({QStringLiteral("focus.ai.offline.1"), QStringLiteral("AI가 멈춰 있어요"),
                   QStringLiteral("본문"), true});
    notifier.post({QStringLiteral("focus.ai.offline.2"), QStringLiteral("두 번째"), QStringLiteral("조용히"), false});

    ASSERT_TRUE(test::waitUntil([&] { return server.calls.size() == 2; }));
    EXPECT_EQ(server.calls[0].appName, QStringLiteral("CorvelFocus"));
    EXPECT_EQ(server.calls[0].replacesId, 0u);
    EXPECT_EQ(server.calls[0].summary, QStringLiteral("AI가 멈춰 있어요"));
    EXPECT_EQ(server.calls[0].body, QStringLiteral("본문"));
    EXPECT_TRUE(server.calls[0].hints.contains(QStringLiteral("sound-name")));
    EXPECT_EQ(server.calls[0].expireTimeout, -1);
    EXPECT_FALSE(server.calls[1].hints.contains(QStringLiteral("sound-name")));
    EXPECT_EQ(server.calls[0].actions, (QStringList { QStringLiteral("default"), QStringLiteral("열기") }));
}

TEST(FreedesktopNotifier, ClicksOnOurAlertsReachTheHandlerAndMarkupServersGetEscapedBodies)
{
    test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";

    QDBusConnection serverBus = bus.connect(QStringLiteral("server2"));
    QDBusConnection clientBus = bus.connect(QStringLiteral("client2"));
    ASSERT_TRUE(serverBus.isConnected() && clientBus.isConnected());
    NotificationServer server;
    server.capabilities << QStringLiteral("body-markup");
    ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    QStringList clicked;
    SystemNotifier::setActivationHandler([&](const QString& identifier) { clicked << identifier; });
    {
        FreedesktopNotifier notifier(clientBus);
        notifier.post({ QStringLiteral("focus.report.A"), QStringLiteral("<제목>"), QStringLiteral("<b>&"), true });
        ASSERT_TRUE(test::waitUntil([&] { return server.calls.size() == 1; }));
        EXPECT_EQ(server.calls[0].body, QStringLiteral("&lt;b&gt;&amp;"));
        EXPECT_EQ(server.calls[0].summary, QStringLiteral("<제목>"));

        // Another program's alert (an id we never got back), then ours with another action, then ours.
        emitSignal(serverBus, QStringLiteral("ActionInvoked"), { 7u, QStringLiteral("default") });
        emitSignal(serverBus, QStringLiteral("ActionInvoked"), { 101u, QStringLiteral("other") });
        emitSignal(serverBus, QStringLiteral("ActionInvoked"), { 101u, QStringLiteral("default") });
        ASSERT_TRUE(test::waitUntil([&] { return !clicked.isEmpty(); }));
        EXPECT_EQ(clicked, QStringList { QStringLiteral("focus.report.A") });

        // Once closed, the alert is forgotten.
        emitSignal(serverBus, QStringLiteral("NotificationClosed"), { 101u, 2u });
        emitSignal(serverBus, QStringLiteral("ActionInvoked"), { 101u, QStringLiteral("default") });
        notifier.post({ QStringLiteral("focus.report.B"), QStringLiteral("t"), QStringLiteral("b"), false });
        ASSERT_TRUE(test::waitUntil([&] { return server.calls.size() == 2; }));
        emitSignal(serverBus, QStringLiteral("ActionInvoked"), { 102u, QStringLiteral("default") });
        ASSERT_TRUE(test::waitUntil([&] { return clicked.size() == 2; }));
        EXPECT_EQ(clicked, (QStringList { QStringLiteral("focus.report.A"), QStringLiteral("focus.report.B") }));
    }
    SystemNotifier::setActivationHandler({});

    // Without "body-markup" the body goes as it is.
    server.capabilities.removeAll(QStringLiteral("body-markup"));
    FreedesktopNotifier plain(clientBus);
    plain.post({ QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("<b>&"), false });
    ASSERT_TRUE(test::waitUntil([&] { return server.calls.size() == 3; }));
    EXPECT_EQ(server.calls[2].body, QStringLiteral("<b>&"));
}

#include "FreedesktopNotifierTest.moc"
