#include "PrivateSessionBus.h"

#include "RunSync.h"

namespace corvel::test {

PrivateSessionBus::PrivateSessionBus()
{
    // Generous waits: a loaded machine can take seconds to start a bus; a pass ends at once.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    if (!m_daemon.waitForStarted(20'000)) return;
    if (!waitUntil([&] { return m_daemon.canReadLine(); }, 20'000)) return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : m_connections) QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

QDBusConnection PrivateSessionBus::connect(const QString& connectionName)
{
    m_connections.append(connectionName);
    return QDBusConnection::connectToBus(m_address, connectionName);
}

} // namespace corvel::test
