#include "platform/FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

namespace corvel {

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

void FreedesktopNotifier::post(const SystemNotification& notification)
{
    if (!m_bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    if (notification.playsDefaultSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // Replaces-id 0: every alert is a new one. Expire timeout -1: the server's default.
    call << applicationName << 0u << QString() << notification.title << notification.body << QStringList()
         << hints << -1;
    // Fire and forget: the reply, or its absence when no notification server runs, is not awaited.
    m_bus.asyncCall(call);
}

SystemNotifier& SystemNotifier::system()
{
    static FreedesktopNotifier notifier;
    return notifier;
}

} // namespace corvel
