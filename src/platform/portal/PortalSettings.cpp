#include "platform/portal/PortalSettings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace corvel {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

} // namespace

void followPortalSetting(QDBusConnection bus, QObject* receiver, const char* changedSlot, const QString& group,
                         const QString& key, std::function<void(const QVariant&)> read)
{
    if (!bus.isConnected()) return;
    // The slot's parameter type must be known by name before QtDBus can match the signal.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), receiver,
                changedSlot);

    // Asked without waiting; the receiver keeps its default until the answer.
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                          QStringLiteral("Read"));
    message << group << key;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 2000), receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver,
                     [read = std::move(read)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         const QDBusPendingReply<QDBusVariant> reply = *w;
                         if (!reply.isError()) read(unwrapPortalValue(reply.value().variant()));
                     });
}

QVariant unwrapPortalValue(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace corvel
