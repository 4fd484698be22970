#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

namespace corvel::test {

// A stand-in for the panel's StatusNotifierWatcher, so the app shows its tray item: says a host
// is there and records the items that register and who registered them.
class StandInTrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

    // Takes the watcher's well-known name on `connection`.
    bool serveOn(QDBusConnection connection)
    {
        return connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                             | QDBusConnection::ExportAllSignals)
            && connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        // Qt passes its bus name or an object path; either way the sender owns the item.
        m_items << (service.startsWith(u'/') ? message.service() + service : service);
        m_senders << message.service();
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

public:
    QStringList m_items;
    QStringList m_senders;
};

} // namespace corvel::test
