#include "platform/FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace corvel {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");

SystemNotifier::ActivationHandler& activationHandler()
{
    static SystemNotifier::ActivationHandler handler;
    return handler;
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) return;
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    const auto call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        // No answer (no server, an error): nothing reads markup there.
        m_bodyMarkup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto& n : waiting) send(n);
    });
}

QString FreedesktopNotifier::escapeMarkup(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

void FreedesktopNotifier::post(const SystemNotification& notification)
{
    if (!m_bus.isConnected()) return;
    if (!m_bodyMarkup) {
        m_waiting << notification;
        return;
    }
    send(notification);
}

void FreedesktopNotifier::send(const SystemNotification& notification)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints;
    if (notification.playsDefaultSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // Bodies carry server text: where the server reads markup, it must stay text.
    const QString body = m_bodyMarkup.value_or(false) ? escapeMarkup(notification.body) : notification.body;
    const QStringList actions { defaultAction, QStringLiteral("열기") };
    // Replaces-id 0: every alert is a new one. Expire timeout -1: the server's default.
    call << applicationName << 0u << QString() << notification.title << body << actions << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier = notification.identifier](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                w->deleteLater();
                if (!reply.isError()) m_posted.insert(reply.value(), identifier);
            });
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString& actionKey)
{
    // Other programs' alerts share the signal; only ours, clicked, count.
    const auto it = m_posted.constFind(id);
    if (it == m_posted.constEnd() || actionKey != defaultAction) return;
    activated(*it);
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint)
{
    m_posted.remove(id);
}

void SystemNotifier::setActivationHandler(ActivationHandler handler)
{
    activationHandler() = std::move(handler);
}

void SystemNotifier::activated(const QString& identifier)
{
    if (const auto& handler = activationHandler()) handler(identifier);
}

SystemNotifier& SystemNotifier::system()
{
    static FreedesktopNotifier notifier;
    return notifier;
}

} // namespace corvel
