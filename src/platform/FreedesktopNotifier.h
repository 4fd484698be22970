#pragma once

#include "platform/SystemNotifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

namespace corvel {

// Alerts through org.freedesktop.Notifications on the session bus. Each alert carries the
// default action, so a click on it reaches SystemNotifier's activation handler with the
// alert's identifier. The server's capabilities are asked once, without waiting: alerts posted
// before the answer go out with it, their bodies escaped where the server reads markup.
class FreedesktopNotifier final : public QObject, public SystemNotifier {
    Q_OBJECT
public:
    static inline const QString applicationName = QStringLiteral("CorvelFocus");

    explicit FreedesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void post(const SystemNotification& notification) override;

    // `&`, `<` and `>` as entities, for servers that read markup in the body.
    static QString escapeMarkup(const QString& text);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void send(const SystemNotification& notification);

    QDBusConnection m_bus;
    std::optional<bool> m_bodyMarkup; // none until the server answered
    QList<SystemNotification> m_waiting;
    QHash<uint, QString> m_posted; // the server's id → ours, while the alert is shown
};

} // namespace corvel
