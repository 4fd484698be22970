#pragma once

#include "platform/SystemNotifier.h"

#include <QDBusConnection>

namespace corvel {

// Alerts through org.freedesktop.Notifications on the session bus.
class FreedesktopNotifier final : public SystemNotifier {
public:
    static inline const QString applicationName = QStringLiteral("CorvelFocus");

    explicit FreedesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

    void post(const SystemNotification& notification) override;

private:
    QDBusConnection m_bus;
};

} // namespace corvel
