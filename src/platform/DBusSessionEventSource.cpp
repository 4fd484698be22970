#include "platform/DBusSessionEventSource.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <unistd.h>

namespace corvel {

namespace {
const QString login1 = QStringLiteral("org.freedesktop.login1");
}

DBusSessionEventSource::DBusSessionEventSource(QDBusConnection sessionBus, QDBusConnection systemBus,
                                               QObject* parent)
    : SessionEventSource(parent), m_session(std::move(sessionBus)), m_system(std::move(systemBus))
{
    if (m_session.isConnected()) {
        // Any sender and any path: desktops publish the interface under different paths.
        for (const auto& interface : {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")})
            m_session.connect(QString(), QString(), interface, QStringLiteral("ActiveChanged"), this,
                              SLOT(onScreenSaverActiveChanged(bool)));
    }
    if (m_system.isConnected()) {
        m_system.connect(login1, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                         QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
        watchLogindSession();
    }
}

// Lock and Unlock go to one session's object; only this session's count.
void DBusSessionEventSource::watchLogindSession()
{
    auto call = QDBusMessage::createMethodCall(login1, QStringLiteral("/org/freedesktop/login1"),
                                               QStringLiteral("org.freedesktop.login1.Manager"),
                                               QStringLiteral("GetSessionByPID"));
    call << quint32(::getpid());
    auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) return;
        const QString path = reply.value().path();
        const QString interface = QStringLiteral("org.freedesktop.login1.Session");
        m_system.connect(login1, path, interface, QStringLiteral("Lock"), this, SLOT(onSessionLock()));
        m_system.connect(login1, path, interface, QStringLiteral("Unlock"), this, SLOT(onSessionUnlock()));
    });
}

void DBusSessionEventSource::onScreenSaverActiveChanged(bool active)
{
    if (active)
        Q_EMIT screenLocked();
    else
        Q_EMIT screenUnlocked();
}

void DBusSessionEventSource::onPrepareForSleep(bool sleeping)
{
    if (sleeping)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

void DBusSessionEventSource::onSessionLock()
{
    Q_EMIT screenLocked();
}

void DBusSessionEventSource::onSessionUnlock()
{
    Q_EMIT screenUnlocked();
}

} // namespace corvel
