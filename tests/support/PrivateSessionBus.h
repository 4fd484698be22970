#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace corvel::test {

// A D-Bus session daemon of the test's own, so no service of the desktop takes part. The
// connections opened through connect() are closed before the daemon stops.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the daemon did not start.
    QString address() const { return m_address; }
    QDBusConnection connect(const QString& connectionName);

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace corvel::test
