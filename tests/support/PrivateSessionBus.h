#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace corvel::test {

// A D-Bus session daemon of the test's own, so no service of the desktop takes part. Nothing
// installed on the machine starts on it by name (a secret service would, on a usual session
// bus): only the services whose .service files a test lists in `services`. The connections
// opened through connect() are closed before the daemon stops.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const QStringList& services = {});
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the daemon did not start.
    QString address() const { return m_address; }
    QDBusConnection connect(const QString& connectionName);

    // The configuration the tests' buses run with: scripts/test's too.
    static QString configFile();

private:
    // Only for a test that lists services: a bus kept to the end of its process leaves none behind.
    std::optional<QTemporaryDir> m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace corvel::test
